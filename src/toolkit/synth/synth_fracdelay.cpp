/*
 * Delays a signal by a gliding, fractional number of samples. Input goes into a power-of-two ring;
 * a fixed-point delay supplies the whole offset in its upper bits and the fraction in its lower
 * bits, and a first-order allpass interpolates between two neighbouring samples. Its last output
 * and the gliding delay carry over between calls.
 */
#include "toolkit/synth/synth.h"
#include "toolkit/synth/synth_common.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace
{
using namespace synth;

// A ring of 2^25 floats at most: beyond that the fixed-point delay (samples x 2^31 / size) would
// lose its integer part's room, and no caller means minutes of delay.
constexpr float longestDelay = 16777216.0f; // 2^24
constexpr int fallbackSize = 2;
constexpr float allpassBias = 0.3f;

// Size must be a power of two for the index mask to work. Size 8 gives a shift of 28 and a scale
// of 2^28, so a delay of 2.5 is stored as 671088640: whole part 2, fraction 0.5.
void setRing (FractionalDelay* fd, int size)
{
    int bits = 0;
    while ((1 << bits) < size)
        ++bits;
    fd->posShift = 31 - bits;
    fd->fracMask = (uint32_t) int32Max >> bits;
    fd->posScale = twoTo31 / (float) size;
    fd->fracScale = 1.0f / fd->posScale;
    fd->indexMask = size - 1;
}
} // namespace

FractionalDelay* synth_fracdelay_init (FractionalDelay* fd, float maxDelay)
{
    fd->maxDelay = clampf (maxDelay, 1.0f, longestDelay);
    // The smallest power of two above the whole number of samples (4 gives 8).
    const int whole = (int) std::ceil (fd->maxDelay);
    // The size must exceed the whole delay because the interpolator also reads one sample further
    // back: at delay 4 a ring of 4 would return the sample just written.
    int size = 1;
    while (size <= whole)
        size <<= 1;

    fd->buffer = static_cast<float*> (std::calloc ((size_t) size, sizeof (float)));
    if (fd->buffer == nullptr)
    {
        fd->buffer = static_cast<float*> (std::calloc ((size_t) fallbackSize, sizeof (float)));
        if (fd->buffer == nullptr)
            throw std::bad_alloc();
        // Holds the delay at zero, where only the newest two samples are read and the small ring
        // suffices.
        fd->maxDelay = 0.0f;
        size = fallbackSize;
    }
    setRing (fd, size);
    fd->lastOut = 0.0f;
    fd->offsetPair = fd->writePos = fd->delayPos = 0;
    synth_fill_offsets (fd->denormOffsets);
    return fd;
}

void synth_fracdelay_free (FractionalDelay* fd)
{
    std::free (fd->buffer);
    fd->buffer = nullptr;
}

void synth_fracdelay_process (FractionalDelay* fd, const float* in, float* out, int n, float rampRate, float delay)
{
    const auto offsets = takeOffsetPair (fd->denormOffsets, fd->offsetPair);
    if (n <= 0)
        return;

    // The allpass adds about 0.3 samples at no fraction, which the target leaves room for.
    const float target = std::max (0.0f, std::min (fd->maxDelay, delay) - allpassBias) * fd->posScale;
    const int32_t step = integerStep (target, fd->delayPos, rampRate);

    float* buffer = fd->buffer;
    const int32_t mask = fd->indexMask;
    const int shift = fd->posShift;
    const uint32_t fracMask = fd->fracMask;
    const float fracScale = fd->fracScale;
    int32_t delayPos = fd->delayPos, writePos = fd->writePos;
    float last = fd->lastOut;
    for (int i = 0; i < n; ++i)
    {
        delayPos = wrapAdd (delayPos, step);
        // Written before the read below, so a whole delay of 0 returns the current input.
        buffer[writePos] = in[i];
        const int32_t w = writePos;
        writePos = (w + 1) & mask;

        const int32_t d = delayPos >> shift;
        const float f = (float) ((uint32_t) delayPos & fracMask) * fracScale;
        // Fits the allpass coefficient (1 - D) / (1 + D) for D = f + 0.3: f = 0 gives 0.539 and f
        // = 1 gives -0.129.
        const float eta = (0.369f * f - 1.037f) * f + 0.539f;

        // The mask wraps negative differences as well: with size 8, position 1 minus 3 is -2,
        // which becomes index 6.
        const int32_t j = wrapSub (w, d) & mask;
        last = (buffer[j] - last) * eta + buffer[(j - 1) & mask] + offsets.forSample (i);
        out[i] = last;
    }
    fd->delayPos = delayPos;
    fd->writePos = writePos;
    fd->lastOut = last;
}
