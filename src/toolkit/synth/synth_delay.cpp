#include "toolkit/synth/synth.h"
#include "toolkit/synth/synth_common.h"
#include "toolkit/vector/vector.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr float fadeSeconds = 0.02f;

enum Stage : int32_t
{
    idle = 0,
    fadeToDry = 1,
    dryWhileRefilling = 2,
    fadeBack = 3,
};

// Crossfades out toward the dry input over count samples, the gain moving by gainChange per sample.
void crossfade (SmoothDelay* d, const float* in, float* out, int count, float gainChange)
{
    float gain = d->gain;
    for (int i = 0; i < count; ++i)
    {
        gain += gainChange;
        out[i] = gain * out[i] + (1.0f - gain) * d->dryLevel * in[i];
    }
    d->gain = gain;
}

// Runs one stage over the block from index i; returns false when the block ended inside the stage
// (or the change finished), true when the next stage takes over at the new index.
bool runStage (SmoothDelay* d, const float* in, float* out, int n, int& i)
{
    const int count = std::min (d->remaining, n - i);
    switch (d->stage)
    {
        case fadeToDry:
            crossfade (d, in + i, out + i, count, -d->gainStep);
            break;
        case dryWhileRefilling:
            for (int k = i; k < i + count; ++k)
                out[k] = d->dryLevel * in[k];
            break;
        default:
            crossfade (d, in + i, out + i, count, d->gainStep);
            break;
    }
    i += count;
    d->remaining -= count;
    if (d->remaining > 0)
        return false;

    switch (d->stage)
    {
        case fadeToDry:
            // The rest of this block was delayed by the old length, and the new line holds no
            // fresh data yet: stay dry for the new length and that rest.
            d->delay = d->pendingDelay;
            d->remaining = d->pendingDelay + (n - i);
            d->stage = dryWhileRefilling;
            return true;
        case dryWhileRefilling:
            d->remaining = d->fadeLength;
            d->stage = fadeBack;
            return true;
        default:
            d->stage = idle;
            return false;
    }
}
} // namespace

SmoothDelay* synth_delay_init (SmoothDelay* delay, int maxDelay, float sampleRate, float dryLevel)
{
    delay->capacity = maxDelay >= 2 ? maxDelay : 1;
    delay->buffer = static_cast<float*> (std::calloc ((size_t) delay->capacity, sizeof (float)));
    if (delay->buffer == nullptr)
        delay->capacity = 0;
    delay->writePos = delay->delay = delay->targetDelay = delay->pendingDelay = 0;
    delay->stage = idle;
    delay->remaining = 0;
    delay->gain = 1.0f;
    delay->fadeLength = std::max (synth::truncToInt32 ((double) (sampleRate * fadeSeconds)), 1);
    delay->gainStep = 1.0f / (float) delay->fadeLength;
    delay->dryLevel = dryLevel;
    return delay;
}

void synth_delay_free (SmoothDelay* delay)
{
    std::free (delay->buffer);
    delay->buffer = nullptr;
}

void synth_delay_set (SmoothDelay* delay, int samples)
{
    delay->targetDelay = std::clamp (samples, 0, delay->capacity);
}

void synth_delay_process (SmoothDelay* delay, const float* in, float* out, int n)
{
    if (n <= 0)
        return;

    vec_delay_block_f (out, in, n, delay->buffer, &delay->writePos, delay->delay);
    if (delay->delay == delay->targetDelay && delay->stage == idle)
        return;

    if (delay->stage == idle)
    {
        // A target changed during a change is taken up only once the change has finished.
        delay->pendingDelay = delay->targetDelay;
        delay->remaining = delay->fadeLength;
        delay->gain = 1.0f;
        delay->stage = fadeToDry;
    }

    int i = 0;
    while (runStage (delay, in, out, n, i))
    {
    }
}
