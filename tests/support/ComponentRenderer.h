#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace varnel::test
{
// Paints `component` and its children offscreen at `scale` and writes the picture as a PNG file,
// so that a test run leaves an image of a view to look at. Answers whether the file was written.
bool renderComponentToPng (juce::Component& component, const juce::File& pngFile, float scale = 1.0f);
} // namespace varnel::test
