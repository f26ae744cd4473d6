/*
 * Draws one centred icon in a palette colour picked from the press, toggle and hover state.
 */
#include "gui/controls/HVXBS_FlatSVGPrimaryColor.h"

#include "gui/controls/HVXButton.h"
#include "gui/foundation/HVXPalette.h"
#include "gui/controls/HVXFlatLookHelpers.h"

HVXBS_FlatSVGPrimaryColor::HVXBS_FlatSVGPrimaryColor (HVXButton& button)
    : HVXButtonStyleBase (button)
{
}

HVXBS_FlatSVGPrimaryColor::~HVXBS_FlatSVGPrimaryColor() = default;

void HVXBS_FlatSVGPrimaryColor::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto on = owner->getToggleState();
    // A press is tested first and gives grey1 whatever the other states are; grey1 is also the
    // colour for on and hovered, so pressing a button in that state changes nothing.
    const auto colour = buttonDown ? HVXPalette::grey1
                      : (! on ? (mouseOver ? HVXPalette::purple2 : HVXPalette::purple1)
                              : (mouseOver ? HVXPalette::grey1 : HVXPalette::grey5));
    icon.setColour (colour);
    icon.drawCentred (g, hvx::centredOn ((float) (owner->getWidth() / 2), (float) (owner->getHeight() / 2)));
}
