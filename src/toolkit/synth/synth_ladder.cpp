#include "toolkit/synth/synth.h"
#include "toolkit/synth/synth_common.h"
#include "toolkit/synth/synth_shared_table.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace synth;

constexpr float minCoef = 1e-4f;
constexpr float warpFactor = 2.5f;
constexpr float maxResonance = 1.05f;
constexpr float minResonance = 1e-5f;
constexpr float stageCoupling = 0.3f;

// The coefficients of one oversampled pass.
struct Pass
{
    float g;
    float k;
    float a;
};

Pass passFor (float freq, float res)
{
    const float f2 = freq * freq;
    const float spread = (1.0f - res) * f2;
    const float u = f2 + 0.5f * spread * spread;
    const float g = ((0.3f * u - 0.74375f) * u + 1.25f) * u;
    const float k = (((-0.069f * g - 0.164f) * g + 0.108f) * g + 1.4f) * res;
    // The input gain rises with the resonance, which otherwise thins the pass band.
    return { g, k, 0.25f * k + 0.18f };
}

// One half step of the four stages at twice the sample rate: a saturating input stage, a soft
// clipper in the middle, each stage fed its predecessor's new and old state.
float halfStep (LadderFilter* lf, const Pass& pass, float z, float feedbackSource)
{
    const float g = pass.g, keep = 1.0f - g;
    const float v = pass.a * z - pass.k * feedbackSource;
    lf->sat = clampf (0.062f * v * v + 0.993f * lf->sat, -1.0f, 1.0f);

    const float s1Old = lf->s1, s2Old = lf->s2, s3Old = lf->s3, s4Old = lf->s4;
    lf->s1 = g * v * (0.5f * lf->sat * lf->sat + 1.0f - lf->sat) + keep * s1Old;
    lf->s2 = g * (lf->s1 + stageCoupling * s1Old) + keep * s2Old;
    const float w = clampf (lf->s2 + stageCoupling * s2Old, -1.0f, 1.0f);
    lf->s3 = g * (w - w * w * w / 3.0f) + keep * s3Old;
    lf->s4 = g * (lf->s3 + stageCoupling * s3Old) + keep * s4Old;
    lf->y = lf->s4 + stageCoupling * s4Old;
    return lf->y;
}
} // namespace

LadderFilter* synth_ladder_init (LadderFilter* lf, float sampleRate, float lowestFreq)
{
    TableAcquisition acquisition (synth_ladder_noise_table, buildNoiseTable);
    lf->coefMin = std::sqrt (clampf (warpFactor * lowestFreq / sampleRate, minCoef, 1.0f));
    lf->coefLogRange = -std::log (lf->coefMin);
    lf->s1 = lf->s2 = lf->s3 = lf->s4 = lf->y = lf->sat = lf->post = 0.0f;
    lf->prevY1 = lf->prevY2 = 0.0f;
    lf->res = lf->resStep = lf->freqStep = lf->lastIn = 0.0f;
    lf->freq = 1.0f;
    lf->noiseIndex = noiseIndexFor (acquisition.serial());
    return lf;
}

void synth_ladder_process (LadderFilter* lf, float* buf, int n, float rampRate, float cutoff, float resonance)
{
    lf->resStep = (maxResonance * clampf (resonance, minResonance, 1.0f) - lf->res) * rampRate;
    lf->freqStep = (lf->coefMin * synth_exp32 (clampf (cutoff, 0.0f, 1.0f) * lf->coefLogRange) - lf->freq) * rampRate;
    if (n <= 0)
        return;

    const float* noise = floatTableOrZeros (synth_ladder_noise_table);
    int32_t index = lf->noiseIndex & noiseIndexMask;
    for (int i = 0; i < n; ++i)
    {
        const Pass pass = passFor (lf->freq, lf->res);
        lf->freq += lf->freqStep;
        lf->res += lf->resStep;

        // The first half step interpolates from the previous input, the second takes the new one.
        const float y1 = halfStep (lf, pass, lf->lastIn, lf->y);
        const float x = buf[i] + noise[index];
        lf->lastIn = x;
        index = (index + 1) & noiseIndexMask;
        const float y2 = halfStep (lf, pass, x, y1);

        // Back to the base rate: weights 0.19, 0.57, 0.57, 0.19 over the four newest oversampled
        // values and a pole at -0.52, which together pass DC with gain 1.
        lf->post = 0.19f * (y2 + lf->prevY1) + 0.57f * (y1 + lf->prevY2) - 0.52f * lf->post;
        buf[i] = lf->post;
        lf->prevY1 = y1;
        lf->prevY2 = y2;
    }
    lf->noiseIndex = index;
}
