#pragma once

#include <juce_graphics/juce_graphics.h>

// The two small tabs that mark the value on the meter sliders: each filled with a grey gradient and
// outlined in a dark line.
namespace HVXSliderMeterThumbTabs
{
// Fills the tab with the gradient from `from` to `to` (the first colour at `from`) and outlines it.
void drawTab (juce::Graphics& g, const juce::Path& tab, juce::Point<float> from, juce::Point<float> to, bool swapColours);
} // namespace HVXSliderMeterThumbTabs
