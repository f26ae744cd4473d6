#pragma once

#include <juce_graphics/juce_graphics.h>

namespace hvx
{
// The stack blur, in place, on the first byte of every pixel (the only one of a single-channel
// mask): every row, then every column, is replaced by a running triangular-weighted mean over
// 2r + 1 pixels, with pixels beyond an edge counting as copies of the edge pixel. The cost per
// pixel does not depend on the radius. A radius below 3 blurs as 2, one above 254 as 254.
void applyStackBlur (juce::Image& image, int radius);

// The 8-bit multiplier and shift with which the algorithm divides a radius's weighted sum by its
// total weight, (r + 1) squared: exposed for tests.
int stackBlurMultiplier (int radius) noexcept;
int stackBlurShift (int radius) noexcept;
} // namespace hvx
