#include "gui/foundation/HVXStackBlur.h"

#include <array>
#include <cstdint>
#include <vector>

namespace hvx
{
namespace
{
constexpr int smallestRadius = 2;
constexpr int radiusBelowWhichSmallest = 3;
constexpr int largestRadius = 254;
constexpr int tableSize = 255;

// The algorithm's published tables follow one rule, built here: the shift is the largest that keeps
// the multiplier at most 512, and the multiplier is 2^shift / (r + 1)^2 rounded up.
struct Tables
{
    std::array<std::uint32_t, tableSize> multiplier {};
    std::array<std::uint32_t, tableSize> shift {};

    constexpr Tables()
    {
        for (int r = 0; r < tableSize; ++r)
        {
            const auto weight = (std::uint64_t) (r + 1) * (std::uint64_t) (r + 1);
            std::uint32_t s = 0;

            while (((std::uint64_t) 1 << (s + 1)) <= 512 * weight)
                ++s;

            shift[(size_t) r] = s;
            multiplier[(size_t) r] = (std::uint32_t) ((((std::uint64_t) 1 << s) + weight - 1) / weight);
        }
    }
};

constexpr Tables tables;

// One line of `length` pixels, `step` bytes apart, blurred in place. `stack` holds 2r + 1 values.
void blurLine (std::uint8_t* line, int length, int step, int radius, std::vector<std::uint8_t>& stack)
{
    const auto size = 2 * radius + 1;
    const auto last = length - 1;
    const auto multiplier = (std::uint64_t) tables.multiplier[(size_t) radius];
    const auto shift = tables.shift[(size_t) radius];

    std::uint64_t sum = 0, sumIn = 0, sumOut = 0;
    const auto at = [line, step] (int i) -> std::uint8_t& { return line[(ptrdiff_t) i * step]; };

    // The window starts centred on pixel 0: r + 1 copies of it on the left (weights 1 .. r + 1),
    // then pixels 1 .. r (weights r .. 1), the last pixel standing in beyond the end.
    for (int i = 0; i <= radius; ++i)
    {
        stack[(size_t) i] = at (0);
        sum += (std::uint64_t) at (0) * (std::uint64_t) (i + 1);
        sumOut += at (0);
    }

    for (int i = 1; i <= radius; ++i)
    {
        const auto value = at (juce::jmin (i, last));
        stack[(size_t) i + (size_t) radius] = value;
        sum += (std::uint64_t) value * (std::uint64_t) (radius + 1 - i);
        sumIn += value;
    }

    auto stackPointer = radius;
    auto next = juce::jmin (radius, last);

    for (int x = 0; x < length; ++x)
    {
        at (x) = (std::uint8_t) ((sum * multiplier) >> shift);
        sum -= sumOut;

        auto leaving = stackPointer + size - radius;
        if (leaving >= size)
            leaving -= size;

        sumOut -= stack[(size_t) leaving];

        if (next < last)
            ++next;

        // Reads stay ahead of writes (next > x), so the line can be blurred in place.
        stack[(size_t) leaving] = at (next);
        sumIn += stack[(size_t) leaving];
        sum += sumIn;

        if (++stackPointer >= size)
            stackPointer = 0;

        sumOut += stack[(size_t) stackPointer];
        sumIn -= stack[(size_t) stackPointer];
    }
}

int effectiveRadius (int radius) noexcept
{
    return radius < radiusBelowWhichSmallest ? smallestRadius : juce::jmin (radius, largestRadius);
}
} // namespace

int stackBlurMultiplier (int radius) noexcept
{
    return (int) tables.multiplier[(size_t) juce::jlimit (0, tableSize - 1, radius)];
}

int stackBlurShift (int radius) noexcept
{
    return (int) tables.shift[(size_t) juce::jlimit (0, tableSize - 1, radius)];
}

void applyStackBlur (juce::Image& image, int radius)
{
    if (! image.isValid())
        return;

    const auto r = effectiveRadius (radius);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    std::vector<std::uint8_t> stack ((size_t) (2 * r + 1));

    for (int y = 0; y < pixels.height; ++y)
        blurLine (pixels.getLinePointer (y), pixels.width, pixels.pixelStride, r, stack);

    for (int x = 0; x < pixels.width; ++x)
        blurLine (pixels.getPixelPointer (x, 0), pixels.height, pixels.lineStride, r, stack);
}
} // namespace hvx
