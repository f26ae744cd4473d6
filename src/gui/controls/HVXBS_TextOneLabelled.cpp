/*
 * Joins a label and the button text into one attributed string and draws it centred. It replaces
 * the inherited paint() entirely, so the background, rotation and insets of the base play no part
 * here.
 */
#include "gui/controls/HVXBS_TextOneLabelled.h"

#include "gui/controls/HVXButton.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"

HVXBS_TextOneLabelled::HVXBS_TextOneLabelled (HVXButton& button)
    : HVXBS_TextOne (button)
{
    labelColour = HVXPalette::grey2;
}

HVXBS_TextOneLabelled::~HVXBS_TextOneLabelled() = default;

void HVXBS_TextOneLabelled::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();
    const auto on = owner->getToggleState();
    juce::ignoreUnused (on, buttonDown);
    // Emptied at each paint because append() adds to what is there; the text would otherwise grow
    // with every repaint.
    labelledText = {};
    labelledText.append (labelText, font, labelColour);
    labelledText.append ("  "); // in the label's style
    labelledText.append (owner->getButtonText(), font, stateColour (mouseOver));
    labelledText.setJustification (juce::Justification::centred);
    labelledText.draw (g, juce::Rectangle<int> (0, 0, width, height).toFloat());
}

void HVXBS_TextOneLabelled::setText (const juce::String& text, int value)
{
    labelText = text;
    // The number is read as ARGB with alpha in the top byte: -1 becomes 0xffffffff, opaque white.
    labelColour = juce::Colour ((juce::uint32) value);
}
