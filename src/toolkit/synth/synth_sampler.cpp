/*
 * Plays a sample buffer forwards or backwards at a gliding rate, interpolating with a windowed
 * sinc. The buffer is prepared once, before playing, since preparation filters it in place; render
 * then moves a 32.32 fixed-point position through it and returns -1 or 1 when the position has
 * left the start or the end. Initialisation acquires the shared sinc table, and each one needs a
 * matching synth_sampler_release.
 */
#include "toolkit/synth/synth.h"
#include "toolkit/synth/synth_common.h"
#include "toolkit/synth/synth_shared_table.h"
#include "toolkit/vector/vector.h"

#include <algorithm>

namespace
{
using namespace synth;

constexpr int extension = 16;
constexpr int emphasisOrder = 16;
constexpr float emphasisRateLimit = 47500.0f;
constexpr int kernelCentre = 4;
constexpr int phaseBits = 11;
constexpr int64_t one = int64_t (1) << 32;

// Both lift the band edge that the interpolator rolls off; symmetric, so they delay by 8.
const float emphasisLowRate[emphasisOrder + 1] = {
    0.0074f,
    -0.0251f,
    0.0561f,
    -0.1067f,
    0.1849f,
    -0.3117f,
    0.5023f,
    -0.7006f,
    1.7897f,
    -0.7006f,
    0.5023f,
    -0.3117f,
    0.1849f,
    -0.1067f,
    0.0561f,
    -0.0251f,
    0.0074f,
};
// Both sets sum to about 1.003, so low frequencies nearly keep their level.
const float emphasisHighRate[emphasisOrder + 1] = {
    0.0028f,
    -0.0119f,
    0.0322f,
    -0.0709f,
    0.1375f,
    -0.2544f,
    0.4384f,
    -0.6334f,
    1.7224f,
    -0.6334f,
    0.4384f,
    -0.2544f,
    0.1375f,
    -0.0709f,
    0.0322f,
    -0.0119f,
    0.0028f,
};

// The position and rate registers wrap rather than overflow, whatever rates a caller passes.
int64_t wrapAdd64 (int64_t a, int64_t b) { return (int64_t) ((uint64_t) a + (uint64_t) b); }

int64_t fixedPoint (float samples)
{
    return truncToInt64 ((double) (samples * twoTo32));
}

// Silences the rest of a block that left the playable range; the rate keeps gliding to the block's
// end.
void finishSilent (SamplePlayer* player, float* out, int from, int n, int64_t step)
{
    std::fill (out + from, out + n, 0.0f);
    player->rateStep = wrapAdd64 (player->rateStep, (int64_t) ((uint64_t) (n - from) * (uint64_t) step));
}
} // namespace

SamplePlayer* synth_sampler_init (SamplePlayer* player)
{
    TableAcquisition acquisition (synth_sinc_table, buildSincTable);
    player->position = 0;
    player->rateStep = one;
    return player;
}

void synth_sampler_prepare (SamplePlayer*, float* buf, int length, int loopLength, float sampleRate)
{
    if (length < 0)
        return;

    // The samples after the end continue the loop, as if it went on playing.
    const int loop = std::min (length, loopLength);
    // The buffer needs room for 16 floats past length. With length 100 and a loop of 5, k = 7
    // copies index 95 + 2 = 97.
    for (int k = 0; k < extension; ++k)
        buf[length + k] = loop < 1 ? 0.0f : buf[length - loop + k % loop];

    float history[emphasisOrder] = {};
    const float* h = sampleRate > emphasisRateLimit ? emphasisHighRate : emphasisLowRate;
    vec_fir_f (buf, length + extension, h, emphasisOrder, history);
}

int synth_sampler_render (SamplePlayer* player, float* out, const float* buf, int n, float rampRate, float rate,
                          int length, int start, float loopLength)
{
    if (start >= 0)
    {
        // Tap 4 of the kernel reads four samples past the position, so a start of 0 reads index 8
        // there, which is where the emphasis filter's delay has moved sample 0. A start takes the
        // new rate at once, without a glide, even when n is 0.
        player->position = ((int64_t) std::min (start, std::max (length, 0)) + kernelCentre) * one;
        player->rateStep = fixedPoint (rate);
    }
    const int64_t end = (int64_t) length * one;
    const int64_t loop = std::min (fixedPoint (loopLength), end);
    if (n <= 0)
        return 0;

    const int64_t step = truncToInt64 ((double) ((rate * twoTo32 - (float) player->rateStep) * rampRate));
    // The last position falls in index length + 3, and ten taps from there reach length + 12,
    // inside the 16 appended samples.
    const int64_t limit = ((int64_t) length + kernelCentre) * one;
    const float* kernel = floatTableOrZeros (synth_sinc_table);

    for (int i = 0; i < n; ++i)
    {
        // Seen as unsigned, a negative position lies above the limit, so one comparison catches
        // both ends.
        if ((uint64_t) player->position >= (uint64_t) limit)
        {
            if (player->position < 0)
            {
                finishSilent (player, out, i, n, step);
                // Ready to play forwards once the rate has turned positive; until then the
                // position stays negative and later blocks are silent too.
                if (player->rateStep > 0)
                    player->position = 0;
                return -1;
            }
            if (loop <= 0)
            {
                finishSilent (player, out, i, n, step);
                if (player->rateStep < 0)
                    player->position = limit - 1;
                return 1;
            }
            player->position -= loop;
            // Handles a position several loops past the limit: in samples, with loop 100 and limit
            // 1004, 1350 first drops to 1250 and then becomes 46 + 1004 - 100 = 950.
            if (player->position >= limit)
                player->position = (player->position - limit) % loop + limit - loop;
        }

        const int64_t k = player->position >> 32;
        // The top 11 bits of the fraction pick one of 2048 kernel phases: a fraction of 0.5 gives
        // phase 1024.
        const uint32_t phase = (uint32_t) player->position >> (32 - phaseBits);
        const float* taps = kernel + sincTaps * phase;
        const float* x = buf + k;
        float sum = 0.0f;
        for (int t = 0; t < sincTaps; ++t)
            sum += taps[t] * x[t];
        out[i] = sum;

        player->position = wrapAdd64 (player->position, player->rateStep);
        player->rateStep = wrapAdd64 (player->rateStep, step);
    }
    return 0;
}
