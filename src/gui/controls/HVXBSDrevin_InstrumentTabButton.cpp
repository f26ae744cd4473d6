/*
 * Paints a label and an icon in one colour from stateColour(), with no background. The width only
 * spreads the label; the vertical places are fixed.
 */
#include "gui/controls/HVXBSDrevin_InstrumentTabButton.h"

#include "gui/controls/HVXButton.h"
#include "gui/controls/HVXFlatLookHelpers.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"

HVXBSDrevin_InstrumentTabButton::HVXBSDrevin_InstrumentTabButton (HVXButton& button)
    : HVXButtonStyleBase (button)
{
}

HVXBSDrevin_InstrumentTabButton::~HVXBSDrevin_InstrumentTabButton() = default;

void HVXBSDrevin_InstrumentTabButton::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();
    const auto on = owner->getToggleState();
    juce::ignoreUnused (on, height, buttonDown);
    const auto colour = stateColour (mouseOver);
    g.setColour (colour);
    icon.setColour (colour);
    icon.drawCentred (g, hvx::centredOn (16.0f, 15.0f));
    g.setFont (font);
    // The box spans the full width, so the icon does not shift the text: at width 100 the label is
    // centred on x 50. Its middle, y 15.5, is half a pixel below the icon's.
    g.drawText (owner->getButtonText(), juce::Rectangle<int> (0, 0, width, 31), juce::Justification::centred, true);
}
