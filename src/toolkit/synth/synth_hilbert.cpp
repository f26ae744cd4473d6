/*
 * Splits one signal into two outputs about 90 degrees apart by running it through two allpass
 * chains. Both chains receive the same input with a tiny offset added, and their section registers
 * carry over between calls, so consecutive blocks join as one stream.
 */
#include "toolkit/synth/synth.h"
#include "toolkit/synth/synth_common.h"

#include <algorithm>
#include <iterator>

namespace
{
using namespace synth;

constexpr int sectionsPerChain = 8;

// Two chains of second-order allpass sections (z^-2 - c) / (1 - c z^-2) whose phase responses
// stay 90 degrees apart across most of the band; chain A's output is delayed by one sample.
const float chainA[sectionsPerChain] = {
    0.9995336f,
    0.9970231f,
    0.99118406f,
    0.9755971f,
    0.93388945f,
    0.82755935f,
    0.59095794f,
    0.21985206f,
};
const float chainB[sectionsPerChain] = {
    0.9984784f,
    0.9947861f,
    0.9852872f,
    0.9597163f,
    0.8924666f,
    0.72967243f,
    0.41320083f,
    0.06199008f,
};

float runChain (float* state, const float* coefs, float u)
{
    for (int k = 0; k < sectionsPerChain; ++k)
    {
        // Each section computes y[n] = c * (y[n-2] - u[n]) + u[n-2] with two registers. The older
        // one must be read before it is shifted, and the output feeds the next section.
        float& newer = state[2 * k];
        float& older = state[2 * k + 1];
        const float y = older - coefs[k] * u;
        older = newer;
        newer = coefs[k] * y + u;
        u = y;
    }
    return u;
}
} // namespace

HilbertPair* synth_hilbert_init (HilbertPair* h)
{
    std::fill (std::begin (h->state), std::end (h->state), 0.0f);
    h->delayed = 0.0f;
    h->offsetPair = 0;
    synth_fill_offsets (h->denormOffsets);
    return h;
}

void synth_hilbert_process (HilbertPair* h, const float* in, float* outI, float* outQ, int n)
{
    const auto offsets = takeOffsetPair (h->denormOffsets, h->offsetPair);
    float* stateA = h->state;
    // Each chain owns 16 floats of the state: chain A the first half, chain B the second.
    float* stateB = h->state + 2 * sectionsPerChain;
    for (int i = 0; i < n; ++i)
    {
        const float x = in[i] + offsets.forSample (i);
        const float a = runChain (stateA, chainA, x);
        const float b = runChain (stateB, chainB, x);
        // Emits the previous result before storing the new one, which makes the one-sample delay
        // hold across calls too.
        outI[i] = h->delayed;
        h->delayed = a;
        outQ[i] = b;
    }
}
