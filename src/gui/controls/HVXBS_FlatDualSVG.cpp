/*
 * Draws whichever of two icons matches the toggle state, centred and tinted through the four state
 * colours set in the constructor.
 */
#include "gui/controls/HVXBS_FlatDualSVG.h"

#include "gui/controls/HVXButton.h"
#include "gui/foundation/HVXPalette.h"
#include "gui/controls/HVXFlatLookHelpers.h"

HVXBS_FlatDualSVG::HVXBS_FlatDualSVG (HVXButton& button)
    : HVXButtonStyleBase (button)
{
    offColour = HVXPalette::grey2;
    offHoverColour = HVXPalette::grey4;
    onColour = HVXPalette::grey5;
    onHoverColour = HVXPalette::purple2;
}

HVXBS_FlatDualSVG::~HVXBS_FlatDualSVG() = default;

void HVXBS_FlatDualSVG::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    // Taken by reference, so the tint stays on the member icon; the hidden one is tinted when its
    // turn comes.
    auto& shown = owner->getToggleState() ? secondIcon : icon;
    shown.setColour (hvx::flatStateColour (*this, mouseOver, buttonDown));
    shown.drawCentred (g, hvx::centredOn (owner->getWidth() * 0.5f, owner->getHeight() * 0.5f));
}
