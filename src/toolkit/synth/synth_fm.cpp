/*
 * Renders a cosine oscillator with self-feedback and an optional phase input, either as audio or
 * as integer phase offsets that can drive another operator's phase input. A 32-bit phase spans one
 * cycle, so its wrap is the oscillator's period. Each render call derives per-sample steps toward
 * the new pitch, feedback and level, applies a posted phase reset, then runs the shared loop and
 * stores the registers for the next call.
 */
#include "toolkit/synth/synth.h"
#include "toolkit/synth/synth_common.h"
#include "toolkit/synth/synth_shared_table.h"

#include <algorithm>
#include <cstdlib>

namespace
{
using namespace synth;

constexpr float lowestFraction = 2.3e-5f;
// Staying below half the sample rate keeps the increment under 2^31, so it fits a signed register.
constexpr float highestFraction = 0.4999f;
constexpr float fullFeedback = 1352914560.0f;    // 0.63 x 2^31: about 0.99 radian of phase shift
constexpr float audioLevelScale = 6.1020255e-5f; // 2^-14 - 2^-26: a table value of 16383 gives about 1
// Keeps the gain's target at about 6e-13, far above the denormal range, when the level is zero.
constexpr float minAudioLevel = 1e-8f;
// The largest float below 2^31, so full level converts to int32_t without saturating.
constexpr float fullPhaseLevel = 2147483520.0f; // 2^31 - 128

struct FmSteps
{
    int32_t increment;
    int32_t feedback;
};

// Steps are truncated, so a glide may stop slightly short: from 0 to 1000 at rate 1/64 the step is
// 15, reaching 960 after 64 samples. The next call starts from the register's actual value, so the
// shortfall doesn't build up.
FmSteps commonSteps (const FmOperator* fm, float rampRate, float pitch, float feedback)
{
    const float target = incrementTarget (fm->baseIncrement, fm->logRange, pitch);
    const float amount = std::min (feedback, 1.0f);
    // Written so that a NaN, like a negative amount, gives zero feedback.
    const float feedbackTarget = amount > 0.0f ? amount * fullFeedback : 0.0f;
    return { integerStep (target, fm->increment, rampRate), integerStep (feedbackTarget, fm->feedback, rampRate) };
}

void applyReset (FmOperator* fm)
{
    // The feedback history is cleared too, so the first sample after a reset depends on the new
    // phase alone and not on the old output.
    if (applyPhaseReset (fm->phase, fm->resetPhase, fm->resetCount, fm->resetAck))
        fm->lastSample = 0;
}

// One cosine value with self-feedback: the previous value, scaled by the feedback, shifts the phase.
inline int32_t cosineAt (const int16_t* table, int32_t phase, int32_t feedback, int32_t lastSample)
{
    // The shift leaves -16384 to 16383. A cosine is even, so the absolute value selects from a
    // half-cycle table, which must have an entry at 16384; phases 2^30 and -2^30 both read entry
    // 8192.
    const int32_t k = wrapAdd (wrapMul (feedback >> 15, lastSample), phase) >> 17;
    return table[std::abs (k)];
}

// The shared loop of both forms; write turns a table value into the output.
template <typename Sample, typename Write, typename AdvanceLevel>
void renderLoop (FmOperator* fm, Sample* out, int n, const int32_t* phaseMod, FmSteps steps, Write write,
                 AdvanceLevel advanceLevel)
{
    const int16_t* table = cosineTableOrZeros();
    int32_t phase = fm->phase, increment = fm->increment, feedback = fm->feedback, last = fm->lastSample;
    for (int i = 0; i < n; ++i)
    {
        // The modulation shifts only this lookup and never enters the stored phase. It is read
        // before out[i] is written, so the phase form can work in place.
        const int32_t p = wrapAdd (phase, phaseMod != nullptr ? phaseMod[i] : 0);
        last = cosineAt (table, p, feedback, last);
        write (out[i], last);
        phase = wrapAdd (phase, increment);
        increment = wrapAdd (increment, steps.increment);
        feedback = wrapAdd (feedback, steps.feedback);
        advanceLevel();
    }
    fm->phase = phase;
    fm->increment = increment;
    fm->feedback = feedback;
    fm->lastSample = last;
}
} // namespace

FmOperator* synth_fm_init (FmOperator* fm, float freqA, float freqB, float sampleRate)
{
    TableAcquisition acquisition (synth_cosine_table, buildCosineTable);
    const auto range = frequencyRange (freqA, freqB, sampleRate, lowestFraction, highestFraction);
    fm->baseIncrement = range.baseIncrement;
    fm->logRange = range.logRange;
    fm->level = 0.0f;
    // Increment and levels start at zero, so the first render glides up from there.
    fm->phase = fm->increment = fm->levelInt = fm->feedback = fm->lastSample = 0;
    fm->resetPhase = fm->resetCount = fm->resetAck = 0;
    return fm;
}

void synth_fm_reset_phase (FmOperator* fm, float x)
{
    postPhaseReset (fm->resetPhase, fm->resetCount, x);
}

void synth_fm_render (FmOperator* fm, float* out, int n, float rampRate, float pitch, float level, float feedback,
                      const int32_t* phaseMod, bool add)
{
    const auto steps = commonSteps (fm, rampRate, pitch, feedback);
    const float levelTarget = clampf (level, minAudioLevel, 1.0f) * audioLevelScale;
    const float levelStep = (levelTarget - fm->level) * rampRate;
    // Comes before the length test: an empty call consumes the reset but moves no ramp.
    applyReset (fm);
    if (n <= 0)
        return;

    float gain = fm->level;
    auto advance = [&] { gain += levelStep; };
    if (add)
        renderLoop (
            fm, out, n, phaseMod, steps, [&] (float& o, int32_t v) { o += (float) v * gain; }, advance);
    else
        renderLoop (
            fm, out, n, phaseMod, steps, [&] (float& o, int32_t v) { o = (float) v * gain; }, advance);
    fm->level = gain;
}

void synth_fm_render_phase (FmOperator* fm, int32_t* out, int n, float rampRate, float pitch, float level,
                            float feedback, const int32_t* phaseMod, bool add)
{
    const auto steps = commonSteps (fm, rampRate, pitch, feedback);
    const float amount = std::min (level, 1.0f);
    const float levelTarget = amount > 0.0f ? amount * fullPhaseLevel : 0.0f;
    const int32_t levelStep = integerStep (levelTarget, fm->levelInt, rampRate);
    applyReset (fm);
    if (n <= 0)
        return;

    // At full level the value spans about 8 cycles; the wrap is exact modulo one cycle.
    int32_t gain = fm->levelInt;
    // Level 0.1 gives gain >> 10 = 209715; times a table value of 16383 that is about 0.8 of a
    // cycle.
    auto advance = [&] { gain = wrapAdd (gain, levelStep); };
    if (add)
        renderLoop (
            fm, out, n, phaseMod, steps,
            [&] (int32_t& o, int32_t v) { o = wrapAdd (o, wrapMul (gain >> 10, v)); }, advance);
    else
        renderLoop (
            fm, out, n, phaseMod, steps, [&] (int32_t& o, int32_t v) { o = wrapMul (gain >> 10, v); },
            advance);
    fm->levelInt = gain;
}
