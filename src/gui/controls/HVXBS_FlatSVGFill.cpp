/*
 * Paints a disc and then a tinted icon over it. The disc follows the toggle state alone, while
 * hovering shows in the icon's tint.
 */
#include "gui/controls/HVXBS_FlatSVGFill.h"

#include "gui/controls/HVXButton.h"
#include "gui/foundation/HVXPalette.h"
#include "gui/controls/HVXFlatLookHelpers.h"

HVXBS_FlatSVGFill::HVXBS_FlatSVGFill (HVXButton& button)
    : HVXButtonStyleBase (button)
{
    backplateColour = HVXPalette::grey9;
    onBackplateColour = HVXPalette::grey10;
}

HVXBS_FlatSVGFill::~HVXBS_FlatSVGFill() = default;

void HVXBS_FlatSVGFill::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    juce::ignoreUnused (buttonDown);
    g.setColour (owner->getToggleState() ? onBackplateColour : backplateColour);
    // The ellipse fills the bounds, so the button must be square for a true circle.
    g.fillEllipse (owner->getLocalBounds().toFloat());
    icon.setColour (hvx::flatStateColour (*this, mouseOver, false));
    icon.drawCentred (g, hvx::centredOn (owner->getWidth() * 0.5f, owner->getHeight() * 0.5f));
}
