/*
 * Draws the caption in one of three layouts over an optional background. Turned text is tested
 * first, then a caption with a line break, then the plain single line; the first that fits ends
 * the paint. The text insets apply to the plain line alone.
 */
#include "gui/controls/HVXBS_TextOne.h"

#include "gui/controls/HVXButton.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"

namespace
{
constexpr float backgroundCorner = 4.0f;
// Out of 255, so about three quarters; it replaces the background colour's own alpha rather than
// scaling it.
constexpr int disabledBackgroundAlpha = 0xbf;
} // namespace

HVXBS_TextOne::HVXBS_TextOne (HVXButton& button)
    : HVXButtonStyleBase (button)
{
}

HVXBS_TextOne::~HVXBS_TextOne() = default;

void HVXBS_TextOne::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();
    const auto on = owner->getToggleState();
    juce::ignoreUnused (on, buttonDown);
    // Restores the context on each way out, including the early return after the rotation.
    juce::Graphics::ScopedSaveState saved (g);

    if (drawBackground)
    {
        // A disabled button dims its background only; the text keeps its colour.
        g.setColour (owner->isEnabled() ? backgroundColour : backgroundColour.withAlpha ((juce::uint8) disabledBackgroundAlpha));
        g.fillRoundedRectangle (owner->getLocalBounds().toFloat(), backgroundCorner);
    }

    g.setColour (stateColour (mouseOver));
    g.setFont (font);
    const auto text = owner->getButtonText();

    if (rotateText)
    {
        g.addTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi * 1.5f));
        // The turn maps (x, y) to (y, -x), so this box lands on the button: at 20 by 80 its left
        // end (-80, 0) goes to (0, 80), the bottom left corner.
        g.drawText (text, juce::Rectangle<int> (-height, 0, height, width), justification, true);
        return;
    }

    if (text.containsAnyOf ("\r\n"))
    {
        const auto firstLine = text.upToFirstOccurrenceOf ("\n", false, false).upToFirstOccurrenceOf ("\r", false, false);
        // The second cut drops a carriage return; without a line feed this line is empty.
        const auto secondLine = text.fromFirstOccurrenceOf ("\n", false, false).upToFirstOccurrenceOf ("\r", false, false);
        const auto half = juce::jmax (height / 2, 0);
        g.drawText (firstLine, juce::Rectangle<int> (0, 0, width, half), justification, true);
        g.drawText (secondLine, juce::Rectangle<int> (0, half, width, half), justification, true);
        return;
    }

    g.drawText (text, juce::Rectangle<int> (textInsets.x, textInsets.y, juce::jmax (width - 2 * textInsets.x, 0), juce::jmax (height - 2 * textInsets.y, 0)),
                justification, true);
}
