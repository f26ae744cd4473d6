/*
 * Draws one centred icon whose tint turns from greys to yellows when the button is on.
 */
#include "gui/controls/HVXBS_FlatSVGAlt.h"

#include "gui/controls/HVXButton.h"
#include "gui/foundation/HVXPalette.h"
#include "gui/controls/HVXFlatLookHelpers.h"

HVXBS_FlatSVGAlt::HVXBS_FlatSVGAlt (HVXButton& button)
    : HVXButtonStyleBase (button)
{
    offColour = HVXPalette::grey2;
    offHoverColour = HVXPalette::grey4;
    onColour = HVXPalette::yellow1;
    onHoverColour = HVXPalette::yellow2;
}

HVXBS_FlatSVGAlt::~HVXBS_FlatSVGAlt() = default;

void HVXBS_FlatSVGAlt::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    // buttonDown is passed on here, so a press can change the colour before the toggle state does.
    icon.setColour (hvx::flatStateColour (*this, mouseOver, buttonDown));
    icon.drawCentred (g, hvx::centredOn (owner->getWidth() * 0.5f, owner->getHeight() * 0.5f));
}
