/*
 * Gives looks their starting colours and shadow object, and picks the colour that fits the
 * button's state.
 */
#include "gui/controls/HVXButtonStyleBase.h"

#include "gui/controls/HVXButton.h"
#include "gui/foundation/HVXPalette.h"

HVXButtonStyleBase::HVXButtonStyleBase (HVXButton& button)
    : offColour (HVXPalette::grey2),
      offHoverColour (HVXPalette::grey4),
      onColour (HVXPalette::purple2),
      onHoverColour (HVXPalette::purple1),
      owner (&button),
      shadow (std::make_unique<HVXComponentShadow> (button.getProcessorInterface()))
{
}

HVXButtonStyleBase::~HVXButtonStyleBase() = default;

// Does nothing by default, so looks without a text of their own need no override.
void HVXButtonStyleBase::setText (const juce::String&, int)
{
}

// The toggle state is read at each call, so no colour is cached when the button switches.
juce::Colour HVXButtonStyleBase::stateColour (bool mouseOver) const
{
    if (owner->getToggleState())
        return mouseOver ? onHoverColour : onColour;

    return mouseOver ? offHoverColour : offColour;
}
