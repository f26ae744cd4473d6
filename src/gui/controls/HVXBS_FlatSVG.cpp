/*
 * Draws one centred icon, tinted again on each paint so that it follows the toggle and hover
 * state.
 */
#include "gui/controls/HVXBS_FlatSVG.h"

#include "gui/controls/HVXButton.h"
#include "gui/foundation/HVXPalette.h"
#include "gui/controls/HVXFlatLookHelpers.h"

HVXBS_FlatSVG::HVXBS_FlatSVG (HVXButton& button)
    : HVXButtonStyleBase (button)
{
    offColour = HVXPalette::grey1;
    offHoverColour = HVXPalette::grey4;
    onColour = HVXPalette::grey5;
    onHoverColour = HVXPalette::purple2;
}

HVXBS_FlatSVG::~HVXBS_FlatSVG() = default;

void HVXBS_FlatSVG::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    juce::ignoreUnused (buttonDown);
    // The fixed false stands in for buttonDown; passing the real value would let a press affect
    // the colour.
    icon.setColour (hvx::flatStateColour (*this, mouseOver, false));
    icon.drawCentred (g, hvx::centredOn (owner->getWidth() * 0.5f, owner->getHeight() * 0.5f));
}
