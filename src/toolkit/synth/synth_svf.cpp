/*
 * Filters a block in place with a pair of integrators and offers five responses, chosen by mode.
 * The two public process calls turn resonance into a damping value and share one template, which
 * glides frequency and damping toward their targets and keeps the filter state between blocks.
 * Initialisation acquires the shared noise table, whose values are added to the input, so each one
 * needs a matching synth_svf_release.
 */
#include "toolkit/synth/synth.h"
#include "toolkit/math/math_constants.h"
#include "toolkit/synth/synth_common.h"
#include "toolkit/synth/synth_shared_table.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace synth;

constexpr int32_t modeCount = 5;
constexpr float minCoef = 1e-4f;
constexpr float warpDivisor = 1.22f;
constexpr float drivenInputScale = 0.5f;
constexpr float drivenOutputScale = 0.7f;

enum Mode : int32_t
{
    lowPass = 0,
    bandPass = 1,
    highPass = 2,
    lowMinusHigh = 3,
    notch = 4,
};

struct Targets
{
    float freqStep;
    float dampingStep;
};

Targets targets (const StateVariableFilter* svf, float rampRate, float cutoff, float q)
{
    // f is the square root of the integrator coefficient: cutoff 0 gives coefMin and cutoff 1
    // gives about 1. For 20 Hz at 48 kHz coefMin is about 0.033.
    const float f = svf->coefMin * synth_exp32 (clampf (cutoff, 0.0f, 1.0f) * svf->coefLogRange);
    // The correction is about 1 for a q of 1 or more and rises to about 1.105 as q falls to 0.
    const float freqTarget = f * (1.104536f - 0.1045361f * std::min (1.0f, q));
    // Near the top of the band the damping stays below 2 - F^2, where the recursion is stable.
    const float dampingTarget = std::min (q, 2.0f - f * f);
    return { (freqTarget - svf->freq) * rampRate, (dampingTarget - svf->damping) * rampRate };
}

// Two integration passes per sample. Driven: the input is halved, and a tracker of the band
// energy pushes the damping toward 1, which holds back the self-oscillation that a negative
// damping at full resonance allows.
template <bool driven>
void process (StateVariableFilter* svf, float* buf, int n, float rampRate, float cutoff, float q)
{
    // The unsigned comparison rejects negative modes as well. The block then passes through
    // unchanged and nothing glides.
    if ((uint32_t) svf->mode >= (uint32_t) modeCount)
        return;

    const auto steps = targets (svf, rampRate, cutoff, q);
    const int32_t mode = svf->mode;
    const float* noise = floatTableOrZeros (synth_svf_noise_table);
    float band = svf->band, low = svf->low, drive = svf->drive, damping = svf->damping, freq = svf->freq;
    int32_t index = svf->noiseIndex & noiseIndexMask;

    if (mode == lowPass)
        low += freq * freq * band;

    for (int i = 0; i < n; ++i)
    {
        float x = buf[i] + noise[index];
        index = (index + 1) & noiseIndexMask;
        float d = damping;
        if constexpr (driven)
        {
            x *= drivenInputScale;
            // For a constant band the tracker settles at 3 x band^2, so a band of 0.58 reaches the
            // cap. At drive 0.5 a damping of -0.016 becomes 0.492; at drive 1 the damping is 1,
            // whatever was asked for.
            drive = std::min (1.0f, 0.06f * band * band + 0.98f * drive);
            d = (1.0f - drive) * damping + drive;
        }
        const float c = freq * freq;
        freq += steps.freqStep;

        if (mode == lowPass)
        {
            const float b1 = band + c * (x - low - d * band);
            const float l1 = low + c * b1;
            const float b2 = b1 + c * (x - l1 - d * b1);
            const float l2 = l1 + c * b2;
            band = b2;
            low = l2;
            buf[i] = l2;
        }
        else
        {
            // In these modes low is stored as l1, before b2 has been added to it, so the next
            // sample begins by adding that part.
            const float l0 = low + c * band;
            const float h1 = x - l0 - d * band;
            const float b1 = band + c * h1;
            const float l1 = l0 + c * b1;
            const float h2 = x - l1 - d * b1;
            const float b2 = b1 + c * h2;
            band = b2;
            low = l1;
            float y;
            switch (mode)
            {
                case bandPass: y = b1 + b2; break;
                case highPass: y = (h1 + h2) * 0.5f; break;
                case lowMinusHigh: y = l1 - h1; break;
                // Only notch arrives here: low-pass has its own branch and values outside the enum
                // have already returned.
                default: y = h2 + l1; break;
            }
            if constexpr (driven)
                if (mode == bandPass || mode == lowMinusHigh)
                    y *= drivenOutputScale;
            buf[i] = y;
        }
        damping += steps.dampingStep;
    }
    svf->band = band;
    svf->low = low;
    svf->drive = drive;
    svf->damping = damping;
    svf->freq = freq;
    svf->noiseIndex = index;
}
} // namespace

StateVariableFilter* synth_svf_init (StateVariableFilter* svf, float sampleRate, float lowestFreq)
{
    TableAcquisition acquisition (synth_svf_noise_table, buildNoiseTable);
    svf->coefMin = std::sqrt (clampf (tkmath::piFloat * lowestFreq / (warpDivisor * sampleRate), minCoef, 1.0f));
    svf->coefLogRange = -std::log (svf->coefMin);
    svf->band = svf->low = svf->drive = 0.0f;
    // Damping and frequency start from 1, and the first block glides from there to the requested
    // settings.
    svf->damping = 1.0f;
    svf->freq = 1.0f;
    svf->mode = lowPass;
    // Consecutive serials lie 2531 entries apart, modulo 4096: serial 1 starts at 2531 and serial
    // 2 at 966, so filters created in a row read different stretches of the noise.
    svf->noiseIndex = noiseIndexFor (acquisition.serial());
    return svf;
}

void synth_svf_set_mode (StateVariableFilter* svf, int mode)
{
    svf->mode = mode;
}

void synth_svf_process (StateVariableFilter* svf, float* buf, int n, float rampRate, float cutoff, float resonance)
{
    const float r = clampf (resonance, 0.0f, 1.0f);
    const float root = (1.25f - r) * 1.1313708f;
    // Squared, this gives a damping from 2 at resonance 0 down to 0.08 at resonance 1, so it stays
    // positive.
    process<false> (svf, buf, n, rampRate, cutoff, root * root);
}

void synth_svf_process_driven (StateVariableFilter* svf, float* buf, int n, float rampRate, float cutoff,
                               float resonance)
{
    const float r = clampf (resonance, 0.0f, 1.0f);
    const float root = (1.0f - r) * 1.4f;
    // The damping runs from 1.944 at resonance 0 down to -0.016 at resonance 1.
    process<true> (svf, buf, n, rampRate, cutoff, root * root - 0.016f);
}
