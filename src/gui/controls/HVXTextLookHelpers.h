#pragma once

#include <juce_graphics/juce_graphics.h>

// Shared by the text, tab and row button looks.
namespace hvx
{
// A rounded rectangle over (0.5, 0.5, max(W - 1, 0), max(H - 1, 0)) with the corner on both axes.
inline juce::Path insetRounded (int width, int height, float corner)
{
    juce::Path path;
    path.addRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (width - 1, 0), (float) juce::jmax (height - 1, 0), corner);
    return path;
}
} // namespace hvx
