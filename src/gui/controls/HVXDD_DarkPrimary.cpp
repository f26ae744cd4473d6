/*
 * Sets the text inset and left alignment, then paints a filled and outlined shape and leaves
 * separators and chevron to an inherited method.
 */
#include "gui/controls/HVXDD_DarkPrimary.h"

#include "gui/foundation/HVXPalette.h"

namespace
{
constexpr int textInsetPixels = 15;
constexpr float outlineWidth = 1.0f;
} // namespace

HVXDD_DarkPrimary::HVXDD_DarkPrimary()
{
    textInset = textInsetPixels;
    justification = juce::Justification::centredLeft;
}

void HVXDD_DarkPrimary::paint (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Path outline, bool, juce::String,
                               HVXProcessorInterface*)
{
    const auto w = bounds.getWidth();
    const auto h = bounds.getHeight();
    const auto middle = (float) (w / 2);

    // Both gradient points share one x, so the colour runs straight down, from grey7 at the top to
    // grey8 at the bottom.
    g.setGradientFill ({ HVXPalette::grey7, middle, 0.0f, HVXPalette::grey8, middle, (float) h, false });
    g.fillPath (outline);
    g.setGradientFill ({ HVXPalette::grey5, middle, 0.0f, HVXPalette::grey7, middle, (float) h, false });
    g.strokePath (outline, juce::PathStrokeType (outlineWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // Comes last so that these marks lie on top of the fill.
    paintSeparatorsAndChevron (g, w, h);
}
