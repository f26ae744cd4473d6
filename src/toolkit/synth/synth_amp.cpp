/*
 * Scales a block in place by a gain that ramps linearly in the control value and then passes
 * through a linear, square or fourth-power curve. The stored gain is that control value, not the
 * effective gain. Choosing a curve only records the request; the next process call converts the
 * stored gain before it computes the ramp, so the level carries on without a jump.
 */
#include "toolkit/synth/synth.h"
#include "toolkit/synth/synth_common.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace synth;

enum Curve : int32_t
{
    linearCurve = 0,
    squareCurve = 1,
    fourthPowerCurve = 2,
};

// The lowest control value of each curve: an effective gain of 1e-8 on every curve.
float lowestControl (int32_t curve)
{
    switch (curve)
    {
        case squareCurve: return 1e-4f;
        case fourthPowerCurve: return 0.01f;
        default: return 1e-8f;
    }
}

// The control value on the new curve that gives the same effective gain as on the old one.
float convertedControl (float gain, int32_t from, int32_t to)
{
    const float g2 = gain * gain;
    // from * 3 + to is unique for curves 0 to 2. Linear 0.25 becomes about 0.707 on the
    // fourth-power curve, whose fourth power is 0.25 again.
    switch (from * 3 + to)
    {
        case fourthPowerCurve * 3 + squareCurve: return g2;
        case fourthPowerCurve * 3 + linearCurve: return g2 * g2;
        case squareCurve * 3 + fourthPowerCurve: return std::sqrt (std::fabs (gain));
        case squareCurve * 3 + linearCurve: return g2;
        case linearCurve * 3 + fourthPowerCurve: return std::sqrt (std::sqrt (std::fabs (gain)));
        case linearCurve * 3 + squareCurve: return std::sqrt (std::fabs (gain));
        default: return gain;
    }
}

template <typename Effective>
void applyGain (Amplifier* amp, float* buf, int n, float step, OffsetPair offsets, Effective effective)
{
    float gain = amp->gain;
    for (int i = 0; i < n; ++i)
    {
        // Stepping before use lets the last sample reach the target: from 0 to 1 with n = 4 and
        // rampRate 0.25 the gains are 0.25, 0.5, 0.75, 1.
        gain += step;
        buf[i] = effective (gain) * buf[i] + offsets.forSample (i);
    }
    amp->gain = gain;
}
} // namespace

Amplifier* synth_amp_init (Amplifier* amp)
{
    amp->curve = amp->newCurve = linearCurve;
    amp->offsetPair = 0;
    amp->gain = 0.0f;
    synth_fill_offsets (amp->denormOffsets);
    return amp;
}

void synth_amp_set_curve (Amplifier* amp, int curve)
{
    amp->newCurve = std::clamp (curve, (int) linearCurve, (int) fourthPowerCurve);
}

void synth_amp_process (Amplifier* amp, float* buf, int n, float rampRate, float gain)
{
    const auto offsets = takeOffsetPair (amp->denormOffsets, amp->offsetPair);
    if (amp->curve != amp->newCurve)
    {
        amp->gain = convertedControl (amp->gain, amp->curve, amp->newCurve);
        amp->curve = amp->newCurve;
    }
    if (n <= 0)
        return;

    // Must follow the conversion above, as the floor and the present gain have to be on the same
    // curve's scale.
    const float target = clampf (gain, lowestControl (amp->curve), 1.0f);
    const float step = (target - amp->gain) * rampRate;
    switch (amp->curve)
    {
        case squareCurve:
            applyGain (amp, buf, n, step, offsets, [] (float g) { return g * g; });
            break;
        case fourthPowerCurve:
            applyGain (amp, buf, n, step, offsets, [] (float g) { const float g2 = g * g; return g2 * g2; });
            break;
        default:
            applyGain (amp, buf, n, step, offsets, [] (float g) { return g; });
            break;
    }
}
