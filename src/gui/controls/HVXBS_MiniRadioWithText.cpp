/*
 * Draws a ring, filled while on, and a label, all with the one colour set before them; a press
 * changes nothing.
 */
#include "gui/controls/HVXBS_MiniRadioWithText.h"

#include "gui/controls/HVXButton.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"

HVXBS_MiniRadioWithText::HVXBS_MiniRadioWithText (HVXButton& button)
    : HVXButtonStyleBase (button)
{
}

HVXBS_MiniRadioWithText::~HVXBS_MiniRadioWithText() = default;

void HVXBS_MiniRadioWithText::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();
    const auto on = owner->getToggleState();
    juce::ignoreUnused (buttonDown);
    const auto colour = stateColour (mouseOver);
    // Starting at x = 1 leaves room for the ring's stroke. At height 21 the dot spans y = 7 to 13,
    // and the label begins 5 pixels to its right.
    const juce::Rectangle<float> dot (1.0f, (float) (height / 2 - 3), 6.0f, 6.0f);
    g.setColour (colour);

    if (on)
        g.fillEllipse (dot);

    g.drawEllipse (dot, 1.0f);
    g.setFont (font);
    g.drawText (owner->getButtonText(), juce::Rectangle<int> (12, 0, width - 12, height), juce::Justification::centredLeft, true);
}
