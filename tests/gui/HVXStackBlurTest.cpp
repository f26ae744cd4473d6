/*
 * Checks a fast in-place blur against a slow one written straight from the definition, and pins
 * the multiplier and shift tables that both use for their division. Pixel values travel as
 * row-major vectors, are packed into a single-channel image for the blur and unpacked again for an
 * exact comparison. Because the reference takes its factors from the same tables, the tables have
 * a test of their own with literal values.
 */
#include "gui/foundation/HVXStackBlur.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// The blur by its definition: every row, then every column, replaced by its triangular-weighted sum
// over 2r + 1 pixels (edges repeated), divided by the algorithm's multiplier and shift.
std::vector<int> referenceBlur (std::vector<int> pixels, int width, int height, int radius)
{
    // Radii below 3 all blur as radius 2, and larger ones stop at 254.
    const auto r = radius < 3 ? 2 : std::min (radius, 254);
    const auto multiplier = (std::uint64_t) hvx::stackBlurMultiplier (r);
    const auto shift = hvx::stackBlurShift (r);

    const auto pass = [&] (int lines, int length, auto at) {
        // A copy of the line is needed because results are written back in place, while later
        // pixels still need the old values of their neighbours.
        std::vector<int> line ((size_t) length);

        for (int l = 0; l < lines; ++l)
        {
            for (int i = 0; i < length; ++i)
                line[(size_t) i] = at (l, i);

            for (int i = 0; i < length; ++i)
            {
                std::uint64_t sum = 0;

                for (int d = -r; d <= r; ++d)
                    sum += (std::uint64_t) line[(size_t) std::clamp (i + d, 0, length - 1)] * (std::uint64_t) (r + 1 - std::abs (d));

                // The weights add up to (r + 1) squared, which multiplier and shift approximate:
                // at radius 2, 456 / 4096 stands for 1/9. The product needs the wide type: at
                // radius 254 an all-white line gives 16581375 * 259 = 4294576125, beyond a signed
                // 32-bit integer.
                at (l, i) = (int) ((sum * multiplier) >> shift);
            }
        }
    };

    // Rows come first, then columns. Each pass cuts off fractions, so swapping them could change
    // single values.
    pass (height, width, [&] (int y, int x) -> int& { return pixels[(size_t) (y * width + x)]; });
    pass (width, height, [&] (int x, int y) -> int& { return pixels[(size_t) (y * width + x)]; });
    return pixels;
}

juce::Image maskOf (const std::vector<int>& pixels, int width, int height)
{
    juce::Image image (juce::Image::SingleChannel, width, height, true, juce::SoftwareImageType());
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *data.getPixelPointer (x, y) = (juce::uint8) pixels[(size_t) (y * width + x)];

    return image;
}

// Reads in the same row-major order that maskOf writes, going through pixel pointers so that
// padding at a row's end stays out.
std::vector<int> pixelsOf (const juce::Image& image)
{
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    std::vector<int> pixels;

    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            pixels.push_back (*data.getPixelPointer (x, y));

    return pixels;
}

TEST (StackBlur, TablesAreThoseOfTheEightBitAlgorithm)
{
    const struct
    {
        int radius, multiplier, shift;
    } cases[] = {
        { 0, 512, 9 },
        { 1, 512, 11 },
        { 2, 456, 12 },
        { 3, 512, 13 },
        { 4, 328, 13 },
        { 5, 456, 14 },
        { 22, 496, 18 },
        { 32, 482, 19 },
        { 90, 507, 22 },
        { 165, 305, 23 },
        { 181, 507, 24 },
        { 254, 259, 24 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (hvx::stackBlurMultiplier (c.radius), c.multiplier) << c.radius;
        EXPECT_EQ (hvx::stackBlurShift (c.radius), c.shift) << c.radius;
    }
}

// The running sums give exactly the definition's result, for radii below 3, wide and narrow masks
// and radii larger than the mask.
TEST (StackBlur, MatchesTheDefinitionExactly)
{
    // A fixed seed and a plain modulo give the same pixels on every platform. The cases share one
    // generator, so inserting a case changes the pixels of those after it.
    std::mt19937 random (7);
    const struct
    {
        int width, height, radius;
    } cases[] = {
        { 31, 17, 0 },
        { 31, 17, 1 },
        { 31, 17, 2 },
        { 31, 17, 3 },
        { 64, 40, 11 },
        { 40, 64, 32 },
        { 5, 3, 20 },
        { 1, 9, 4 },
        { 300, 2, 254 },
        { 12, 12, 1000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.width << "x" << c.height << " r" << c.radius);
        std::vector<int> pixels ((size_t) (c.width * c.height));

        for (auto& p : pixels)
            p = (int) (random() % 256);

        auto image = maskOf (pixels, c.width, c.height);
        hvx::applyStackBlur (image, c.radius);
        EXPECT_EQ (pixelsOf (image), referenceBlur (pixels, c.width, c.height, c.radius));
    }
}

TEST (StackBlur, KeepsAnEvenAreaAndSpreadsAPointAsATriangle)
{
    auto even = maskOf (std::vector<int> (20 * 10, 200), 20, 10);
    hvx::applyStackBlur (even, 7);
    EXPECT_EQ (pixelsOf (even), std::vector<int> (20 * 10, 200));

    // One lit pixel in a single row at radius 2: weights 1, 2, 3, 2, 1 over 9.
    std::vector<int> row (9, 0);
    row[4] = 255;
    auto point = maskOf (row, 9, 1);
    hvx::applyStackBlur (point, 2);
    // The middle is 255 * 3 * 456 >> 12 = 85, its neighbours 56 and 28. The column pass sees one
    // row repeated and leaves these values as they are.
    EXPECT_EQ (pixelsOf (point), (std::vector<int> { 0, 0, 28, 56, 85, 56, 28, 0, 0 }));
}

TEST (StackBlur, BlursTheFirstByteOfAnArgbImageOnly)
{
    juce::Image image (juce::Image::ARGB, 8, 8, true, juce::SoftwareImageType());
    image.setPixelAt (4, 4, juce::Colour (0xff0000ff)); // blue is the first byte in memory
    hvx::applyStackBlur (image, 2);

    // Raw bytes are read because pixel 3, 4 has blue but no alpha, a mix that a premultiplied
    // colour cannot express.
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    EXPECT_GT (data.getPixelPointer (3, 4)[0], 0);
    EXPECT_EQ (data.getPixelPointer (3, 4)[3], 0); // alpha untouched
    EXPECT_EQ (data.getPixelPointer (4, 4)[3], 255);
}
} // namespace
