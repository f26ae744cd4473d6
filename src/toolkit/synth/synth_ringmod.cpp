#include "toolkit/synth/synth.h"
#include "toolkit/synth/synth_common.h"

#include <algorithm>

namespace
{
constexpr float dcCutoffScale = 31.4f; // 2 pi x 5 Hz, over the sample rate
constexpr float minRate = 62.8f;
constexpr float productScale = 0.41666666f;
constexpr float productPole = 0.6666667f;
} // namespace

RingModulator* synth_ringmod_init (RingModulator* rm, float sampleRate)
{
    rm->dcCoef = dcCutoffScale / std::max (minRate, sampleRate);
    rm->prevA = rm->prevB = rm->y = rm->dc = 0.0f;
    rm->offsetPair = 0;
    synth_fill_offsets (rm->denormOffsets);
    return rm;
}

// Both inputs are smoothed by a two-sample sum and the product by a pole at -2/3 (constant inputs
// A and B settle at A x B), then a 5 Hz high-pass removes the product's DC.
void synth_ringmod_process (RingModulator* rm, const float* a, const float* b, float* out, int n)
{
    const auto offsets = synth::takeOffsetPair (rm->denormOffsets, rm->offsetPair);
    float y = rm->y, dc = rm->dc, prevA = rm->prevA, prevB = rm->prevB;
    const float dcCoef = rm->dcCoef;
    for (int i = 0; i < n; ++i)
    {
        const float ai = a[i], bi = b[i];
        y = productScale * (ai + prevA) * (bi + prevB) - productPole * y + offsets.forSample (i);
        prevA = ai;
        prevB = bi;
        out[i] = y - dc;
        dc += (y - dc) * dcCoef;
    }
    rm->y = y;
    rm->dc = dc;
    rm->prevA = prevA;
    rm->prevB = prevB;
}
