#include "SynthSpectrum.h"

#include "toolkit/synth/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using toolkit_test::harmonicsOf;
using toolkit_test::Spectrum;

namespace
{
constexpr float fs = 48000.0f;
constexpr float lowest = 20.0f;
constexpr float highest = 20000.0f;
constexpr int block = 256;
constexpr int analysisLength = 65536;

// The normalised pitch that plays a frequency in a range.
float pitchFor (double frequency, double lo = lowest, double hi = highest)
{
    return (float) (std::log (frequency / lo) / std::log (hi / lo));
}

double frequencyOf (int32_t increment, bool lfo = false)
{
    const double perSample = lfo ? (double) (uint32_t) increment / 256.0 : (double) increment;
    return perSample * fs / 4294967296.0;
}

// Renders count samples in blocks; the first block glides to the targets (rampRate 1/n), the rest
// hold them.
template <typename Render>
std::vector<float> renderBlocks (int count, Render render)
{
    std::vector<float> out ((size_t) count);
    std::vector<float> warmUp (block);
    render (warmUp.data(), block, 1.0f / block);
    for (int i = 0; i < count; i += block)
        render (out.data() + i, block, 0.0f);
    return out;
}

std::vector<float> sawSpectrum (int cycleLength)
{
    std::vector<float> spectrum ((size_t) cycleLength - 2, 0.0f);
    for (int h = 1; h < cycleLength / 2; ++h)
        spectrum[(size_t) (2 * (h - 1))] = 1.0f / (float) h;
    return spectrum;
}

std::vector<float> singleHarmonic (int cycleLength, float re, float im)
{
    std::vector<float> spectrum ((size_t) cycleLength - 2, 0.0f);
    spectrum[0] = re;
    spectrum[1] = im;
    return spectrum;
}

double rms (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += (double) x[i] * x[i];
    return std::sqrt (sum / (double) (to - from));
}
} // namespace

//==============================================================================
TEST (SynthWavetable, SetUpSizesAndLevels)
{
    struct Case
    {
        int sizeHint, frames;
        float lo, hi;
        int cycle, frameCount, levels;
    };
    const Case cases[] = {
        { 0, 4, 20, 20000, 4, 4, 1 },        // sizeHint 0 .. 4 gives N = 4; fs/N above fHi: one level
        { 4, 1, 20, 20000, 4, 2, 1 },        // frames 0, 1 or 2 give L = 2
        { 5, 0, 20, 20000, 8, 2, 3 },        // sizeHint 5 gives 8
        { 2048, 2, 20000, 20, 2048, 2, 14 }, // the ends in either order
        { 1000, 3, 20, 20000, 1024, 3, 12 },
        { 8, 70000, 20, 6000, 8, 65536, 1 }, // frames above 65536 are lowered
    };
    for (const auto& c : cases)
    {
        WavetableOsc osc;
        synth_wavetable_init (&osc, c.sizeHint, c.frames, c.lo, c.hi, fs);
        EXPECT_EQ (osc.frameStride, c.cycle + 1) << c.sizeHint;
        EXPECT_EQ (osc.frameCount, c.frameCount) << c.sizeHint;
        EXPECT_EQ (osc.levelCount, c.levels) << c.sizeHint;
        EXPECT_EQ (osc.tableSize, (c.cycle + 1) * c.frameCount * c.levels) << c.sizeHint;
        synth_wavetable_free (&osc);
    }

    WavetableOsc osc;
    synth_wavetable_init (&osc, 2048, 2, lowest, highest, fs);
    EXPECT_NEAR (osc.levelRatio, 0.6175f, 1e-4f);
    EXPECT_NEAR (osc.levelPitch, 0.02296f, 1e-5f);
    EXPECT_NEAR (osc.baseHarmonics, 768.0f, 1e-3f);
    // The harmonic budget shrinks geometrically in float from level to level.
    const std::vector<int> expectedPairs { 768, 474, 292, 180, 111, 68, 42, 26, 16, 10, 6, 3, 2, 1 };
    std::vector<int> pairs;
    float budget = osc.baseHarmonics;
    for (int m = 0; m < osc.levelCount; ++m)
    {
        if (m > 0)
            budget *= osc.levelRatio;
        pairs.push_back ((int) budget);
    }
    EXPECT_EQ (pairs, expectedPairs);
    synth_wavetable_free (&osc);

    // An empty range plays one pitch from level 0.
    synth_wavetable_init (&osc, 64, 2, 440.0f, 440.0f, fs);
    EXPECT_EQ (osc.levelPitch, 0.0f);
    EXPECT_EQ (osc.logRange, 0.0f);
    synth_wavetable_free (&osc);
}

// A size whose table would not fit a 32-bit count (the product of cycle length, frames and levels
// overflows) gives the silent 10-float oscillator instead of a short table written past its end.
TEST (SynthWavetable, OversizedTableFallsBackToSilence)
{
    WavetableOsc osc;
    synth_wavetable_init (&osc, 1 << 30, 65536, lowest, highest, fs);
    EXPECT_EQ (osc.tableSize, 10);
    EXPECT_EQ (osc.frameStride, 5);
    EXPECT_EQ (osc.levelCount, 1);

    const auto spectrum = sawSpectrum (4);
    synth_wavetable_set_frame (&osc, spectrum.data(), 1);
    std::vector<float> out (block, 1.0f);
    synth_wavetable_render (&osc, out.data(), block, 1.0f / block, 0.5f, 0.0f, 1.0f, nullptr);
    for (float v : out)
        ASSERT_EQ (v, 0.0f);
    synth_wavetable_free (&osc);
}

// A lone first harmonic gives a cosine of RMS 0.5 over the N + 1 stored samples at every level that
// keeps it, and silence at the levels that keep no harmonic.
TEST (SynthWavetable, FramesAreNormalisedAtEveryLevel)
{
    WavetableOsc osc;
    synth_wavetable_init (&osc, 256, 2, lowest, highest, fs);
    const int n = osc.frameStride - 1;
    const auto cosine = singleHarmonic (n, 1.0f, 0.0f);
    synth_wavetable_set_frame (&osc, cosine.data(), 1);
    synth_wavetable_set_frame (&osc, cosine.data(), 2); // outside the frames: ignored
    synth_wavetable_set_frame (&osc, cosine.data(), -1);

    float budget = osc.baseHarmonics;
    for (int m = 0; m < osc.levelCount; ++m)
    {
        if (m > 0)
            budget *= osc.levelRatio;
        const float* frame0 = osc.table + m * osc.levelStride;
        const float* frame1 = frame0 + osc.frameStride;
        std::vector<float> cycle (frame1, frame1 + n + 1);
        for (int s = 0; s <= n; ++s)
            ASSERT_EQ (frame0[s], 0.0f);
        if ((int) budget >= 2)
        {
            EXPECT_NEAR (rms (cycle, 0, cycle.size()), 0.5, 1e-5) << "level " << m;
            // The guard sample counts in the RMS: peak 0.5 sqrt((N + 1) / (N/2 + 1)), about 0.7071.
            EXPECT_NEAR (cycle[0], 0.5 * std::sqrt ((n + 1.0) / (n / 2.0 + 1.0)), 1e-5) << "level " << m;
            EXPECT_EQ (cycle[(size_t) n], cycle[0]);
        }
        else
        {
            EXPECT_EQ (rms (cycle, 0, cycle.size()), 0.0) << "level " << m;
        }
    }
    synth_wavetable_free (&osc);
}

// Morph 0 plays frame 0 exactly; morph 1 plays the last frame, also when a glide overshoots its
// target (rampRate x n above 1), which must not carry the frame position past the table.
TEST (SynthWavetable, MorphEndsAndOvershoot)
{
    WavetableOsc osc;
    synth_wavetable_init (&osc, 256, 3, lowest, highest, fs);
    const int n = osc.frameStride - 1;
    const auto cosine = singleHarmonic (n, 1.0f, 0.0f);
    const auto negated = singleHarmonic (n, -1.0f, 0.0f);
    synth_wavetable_set_frame (&osc, cosine.data(), 0);
    synth_wavetable_set_frame (&osc, negated.data(), 2);

    const float pitch = pitchFor (440.0);
    std::vector<float> out (block);
    synth_wavetable_render (&osc, out.data(), block, 1.0f / block, pitch, 0.0f, 0.0f, nullptr);
    synth_wavetable_render (&osc, out.data(), block, 0.0f, pitch, 0.0f, 0.0f, nullptr);
    const auto morph0 = out;

    synth_wavetable_reset_phase (&osc, 0.0f);
    synth_wavetable_render (&osc, out.data(), block, 1.0f, pitch, 0.0f, 1.0f, nullptr);
    EXPECT_EQ (osc.framePos, (int32_t) osc.framePosMax);
    for (float v : out)
        ASSERT_LE (std::fabs (v), 0.7072f);

    // The same phases as the morph-0 block, now from the negated last frame.
    synth_wavetable_reset_phase (&osc, 0.0f);
    WavetableOsc reference = osc;
    reference.framePos = 0;
    std::vector<float> first (block), last (block);
    synth_wavetable_render (&reference, first.data(), block, 0.0f, pitch, 0.0f, 0.0f, nullptr);
    synth_wavetable_render (&osc, last.data(), block, 0.0f, pitch, 0.0f, 1.0f, nullptr);
    for (int i = 0; i < block; ++i)
        ASSERT_NEAR (last[(size_t) i], -first[(size_t) i], 1e-6f) << i;
    EXPECT_GT (rms (morph0, 0, morph0.size()), 0.49);
    synth_wavetable_free (&osc);
}

// A full sawtooth spectrum played across the range: the fundamental at its level and every
// component below the harmonic ceiling a harmonic of it (aliases fold back above the ceiling).
TEST (SynthWavetable, SawSpectrumIsFreeOfAliasing)
{
    WavetableOsc osc;
    synth_wavetable_init (&osc, 2048, 2, lowest, highest, fs);
    const auto saw = sawSpectrum (2048);
    synth_wavetable_set_frame (&osc, saw.data(), 0);
    synth_wavetable_set_frame (&osc, saw.data(), 1);

    for (double f0 : { 110.3, 1234.5, 4321.0, 9876.0 })
    {
        const auto out = renderBlocks (analysisLength, [&] (float* o, int n, float ramp) {
            synth_wavetable_render (&osc, o, n, ramp, pitchFor (f0), 0.0f, 0.5f, nullptr);
        });
        const double actual = frequencyOf (osc.increment);
        const Spectrum spectrum (out, fs);
        const double fundamental = spectrum.amplitudeAt (actual);
        EXPECT_GT (fundamental, 0.3) << f0;
        const double worst = spectrum.largestExcept (harmonicsOf (actual, fs / 2), 10.0, 18000.0);
        EXPECT_LT (Spectrum::decibels (worst / fundamental), -70.0) << f0;
    }
    synth_wavetable_free (&osc);
}

//==============================================================================
// With no feedback and no modulation the operator is a cosine from the 16-bit table: one clean
// line at the fundamental, about full scale.
TEST (SynthFm, PlainOperatorIsAPureCosine)
{
    FmOperator fm;
    synth_fm_init (&fm, lowest, highest, fs);
    const auto out = renderBlocks (analysisLength, [&] (float* o, int n, float ramp) {
        synth_fm_render (&fm, o, n, ramp, pitchFor (1000.0), 1.0f, 0.0f, nullptr, false);
    });
    synth_fm_release();

    const double f0 = frequencyOf (fm.increment);
    EXPECT_NEAR (f0, 1000.0, 0.01);
    const Spectrum spectrum (out, fs);
    EXPECT_NEAR (spectrum.amplitudeAt (f0), 0.9997, 2e-3);
    EXPECT_LT (Spectrum::decibels (spectrum.largestExcept ({ f0 }, 10.0, 23000.0)), -80.0);

    // A reset to phase 0 also clears the fed-back sample: the next block starts at the cosine's
    // peak whatever the feedback.
    FmOperator withFeedback;
    synth_fm_init (&withFeedback, lowest, highest, fs);
    std::vector<float> block1 (block);
    synth_fm_render (&withFeedback, block1.data(), block, 1.0f / block, 0.5f, 1.0f, 1.0f, nullptr, false);
    synth_fm_reset_phase (&withFeedback, 0.0f);
    synth_fm_render (&withFeedback, block1.data(), block, 0.0f, 0.5f, 1.0f, 1.0f, nullptr, false);
    EXPECT_FLOAT_EQ (block1[0], 16383.0f * withFeedback.level);
    for (float v : block1)
        ASSERT_LE (std::fabs (v), 1.0f);
    synth_fm_release();
}

// A modulator's phase-bus output drives a carrier: the sidebands follow the Bessel functions of
// the modulation index, also at full level, where the bus values wrap many times over.
TEST (SynthFm, PhaseBusModulationGivesBesselSidebands)
{
    for (float level : { 0.03f, 1.0f })
    {
        FmOperator modulator, carrier;
        synth_fm_init (&modulator, lowest, highest, fs);
        synth_fm_init (&carrier, lowest, highest, fs);
        std::vector<int32_t> bus (block);
        const auto out = renderBlocks (analysisLength, [&] (float* o, int n, float ramp) {
            synth_fm_render_phase (&modulator, bus.data(), n, ramp, pitchFor (100.0), level, 0.0f, nullptr, false);
            synth_fm_render (&carrier, o, n, ramp, pitchFor (10000.0), 1.0f, 0.0f, bus.data(), false);
        });
        synth_fm_release();
        synth_fm_release();

        const double fm = frequencyOf (modulator.increment), fc = frequencyOf (carrier.increment);
        const double peakCycles = (double) (modulator.levelInt >> 10) * 16383.0 / 4294967296.0;
        const double beta = 2.0 * M_PI * peakCycles;
        const Spectrum spectrum (out, fs);
        for (int k = 0; k <= 4; ++k)
        {
            const double expected = 0.9997 * std::fabs (std::cyl_bessel_j ((double) k, beta));
            EXPECT_NEAR (spectrum.amplitudeAt (fc + k * fm), expected, 0.01) << "level " << level << ", k " << k;
            EXPECT_NEAR (spectrum.amplitudeAt (fc - k * fm), expected, 0.01) << "level " << level << ", k " << k;
        }
    }
}

//==============================================================================
namespace
{
// The sawtooth through the oscillator's output filter without any step correction.
std::vector<float> naiveSaw (int32_t phase, int32_t increment, int count)
{
    std::vector<float> out ((size_t) count);
    float state = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        state = (float) phase * 7.164020e-10f + state * -0.5384615f;
        out[(size_t) i] = state;
        phase = (int32_t) ((uint32_t) phase + (uint32_t) increment);
    }
    return out;
}
} // namespace

// The corrected sawtooth: fundamental at 2/pi, aliasing far below the uncorrected one, and no
// disturbance at its zero crossing, where a sawtooth has no step.
TEST (SynthBlep, SawIsBandLimitedWithoutAZeroCrossingSpike)
{
    for (double f0 : { 440.0, 1234.5, 3210.0 })
    {
        BlepOscillator osc;
        synth_blep_osc_init (&osc, lowest, highest, fs);
        std::vector<float> warmUp (block);
        synth_blep_osc_render (&osc, warmUp.data(), block, 1.0f / block, pitchFor (f0), 0.5f, nullptr);
        // Two increments of a settled glide: no reciprocal drift left.
        synth_blep_osc_render (&osc, warmUp.data(), block, 1.0f / block, pitchFor (f0), 0.5f, nullptr);
        const int32_t phase = osc.phase, increment = osc.increment;
        std::vector<float> out (analysisLength);
        synth_blep_osc_render (&osc, out.data(), analysisLength, 0.0f, pitchFor (f0), 0.5f, nullptr);
        synth_blep_osc_release();

        const double actual = frequencyOf (increment);
        const Spectrum corrected (out, fs);
        const Spectrum naive (naiveSaw (phase, increment, analysisLength), fs);
        const auto harmonics = harmonicsOf (actual, fs / 2);
        const double fundamental = corrected.amplitudeAt (actual);
        EXPECT_NEAR (fundamental, 2.0 / M_PI, 0.02) << f0;
        const double alias = corrected.largestExcept (harmonics, 10.0, 20000.0) / fundamental;
        const double naiveAlias = naive.largestExcept (harmonics, 10.0, 20000.0) / fundamental;
        EXPECT_LT (Spectrum::decibels (alias), Spectrum::decibels (naiveAlias) - 12.0) << f0;

        // Undo the output filter: away from the wrap (the middle half of the cycle, zero crossing
        // included) the sawtooth comes out uncorrected.
        int32_t p = phase;
        double worst = 0.0;
        for (int i = 1; i < analysisLength; ++i)
        {
            p = (int32_t) ((uint32_t) p + (uint32_t) increment);
            const double value = ((double) out[(size_t) i] + 0.5384615 * out[(size_t) i - 1]) / 7.164020e-10;
            if (std::abs ((int64_t) p) < (int64_t (1) << 30))
                worst = std::max (worst, std::fabs (value - (double) p) / 2147483648.0);
        }
        EXPECT_LT (worst, 1e-5) << f0;
    }
}

// The pulse at width 0.5 is a square wave: odd harmonics only, the fundamental at 4/pi x 1/2 of
// the sum's unit swing.
TEST (SynthBlep, PulseAtHalfWidthIsASquareWave)
{
    BlepOscillator osc;
    synth_blep_osc_init (&osc, lowest, highest, fs);
    synth_blep_osc_set_pulse (&osc, 1);
    const auto out = renderBlocks (analysisLength, [&] (float* o, int n, float ramp) {
        synth_blep_osc_render (&osc, o, n, ramp, pitchFor (1000.0), 0.5f, nullptr);
    });
    synth_blep_osc_release();

    const double f0 = frequencyOf (osc.increment);
    const Spectrum spectrum (out, fs);
    const double fundamental = spectrum.amplitudeAt (f0);
    EXPECT_NEAR (fundamental, 2.0 / M_PI, 0.02);
    EXPECT_LT (spectrum.amplitudeAt (2 * f0) / fundamental, 1e-3);
    EXPECT_NEAR (spectrum.amplitudeAt (3 * f0) / fundamental, 1.0 / 3.0, 0.02);
    synth_blep_osc_set_pulse (&osc, 0);
    EXPECT_EQ (osc.pulseMode, 0);
}

//==============================================================================
// A reset request sets the phase before the next block's first sample; requests between two
// blocks collapse into the last.
TEST (SynthRamp, PhaseResetRequests)
{
    struct Case
    {
        float x;
        float firstSample;
    };
    const Case cases[] = { { 0.25f, 0.5f }, { 1.0f, 0.0f }, { 0.5f, -1.0f }, { 0.75f, -0.5f }, { -3.0f, 0.0f }, { 7.0f, 0.0f }, { 0.125f, 0.25f } };
    for (const auto& c : cases)
    {
        RampOscillator osc;
        synth_ramp_init (&osc, lowest, highest, fs);
        std::vector<float> out (block);
        synth_ramp_render (&osc, out.data(), block, 1.0f / block, 0.5f, nullptr);
        synth_ramp_reset_phase (&osc, 0.9f);
        synth_ramp_reset_phase (&osc, c.x);
        synth_ramp_render (&osc, out.data(), block, 0.0f, 0.5f, nullptr);
        EXPECT_EQ (out[0], c.firstSample) << c.x;
        EXPECT_NE (out[1], c.firstSample) << c.x;
    }
}

// The ramp rises from -1 to 1 once per cycle; in LFO mode (highest frequency at most 0.0038 fs)
// the increment has 8 more fraction bits, and the upper end of that range still fits its register.
TEST (SynthRamp, RampFrequencyInBothModes)
{
    struct Case
    {
        float lo, hi, frequency;
        int lfoMode;
    };
    const Case cases[] = {
        { 20.0f, 20000.0f, 1000.0f, 0 },
        { 0.05f, 150.0f, 150.0f, 1 }, // above 0.00195 fs: beyond a signed register's reach
        { 0.05f, 180.0f, 0.5f, 1 },
        { 0.05f, 180.0f, 180.0f, 1 },
    };
    for (const auto& c : cases)
    {
        RampOscillator osc;
        synth_ramp_init (&osc, c.lo, c.hi, fs);
        EXPECT_EQ (osc.lfoMode, c.lfoMode);
        const int count = 4 * (int) fs;
        const auto out = renderBlocks (count, [&] (float* o, int n, float ramp) {
            synth_ramp_render (&osc, o, n, ramp, pitchFor (c.frequency, c.lo, c.hi), nullptr);
        });
        EXPECT_NEAR (frequencyOf (osc.increment, c.lfoMode == 1), c.frequency, c.frequency * 1e-4);
        int wraps = 0;
        for (size_t i = 1; i < out.size(); ++i)
        {
            ASSERT_GE (out[i], -1.0f);
            ASSERT_LT (out[i], 1.0f);
            if (out[i] < out[i - 1])
                ++wraps;
        }
        EXPECT_NEAR (wraps, c.frequency * 4.0, 1.0) << c.hi << " " << c.frequency;
    }
}

//==============================================================================
// A held input of 1 settles at 4 x amount cycles, wrapped modulo one cycle; the cutoff is limited
// to 5 Hz .. 0.499 fs.
TEST (SynthPhaseMod, HeldInputSettlesAtFourTimesTheAmountInCycles)
{
    for (float amount : { 0.1f, 0.2f, 1e-3f })
    {
        PhaseModInput pm;
        synth_phase_mod_init (&pm, fs, 200.0f);
        std::vector<float> ones (4096, 1.0f);
        std::vector<int32_t> out (4096);
        synth_phase_mod_process (&pm, ones.data(), out.data(), 4096, 1.0f / 4096, amount);
        synth_phase_mod_process (&pm, ones.data(), out.data(), 4096, 0.0f, amount);
        const double expected = std::fmod (17179869184.0 * amount, 4294967296.0);
        const auto wrapped = (double) (uint32_t) out.back();
        EXPECT_NEAR (wrapped, expected, 17179869184.0 * amount * 1e-4) << amount;
    }

    PhaseModInput low, zeroRate, high;
    synth_phase_mod_init (&low, fs, 1.0f);
    synth_phase_mod_init (&zeroRate, 0.0f, 100.0f);
    synth_phase_mod_init (&high, fs, 30000.0f);
    EXPECT_EQ (zeroRate.pole, high.pole);
    PhaseModInput five;
    synth_phase_mod_init (&five, fs, 5.0f);
    EXPECT_EQ (low.pole, five.pole);
}

// White noise is uncorrelated; the pinking filter runs only for the value 1.
TEST (SynthNoise, PinkOnlyWhenSetToOne)
{
    struct Case
    {
        int32_t pink;
        bool correlated;
    };
    for (const auto& c : { Case { 0, false }, Case { 1, true }, Case { 2, false } })
    {
        NoiseSource ns;
        synth_noise_init (&ns);
        ns.pink = c.pink;
        std::vector<float> out (1 << 15);
        synth_noise_render (&ns, out.data(), (int) out.size());
        double lag1 = 0.0, energy = 0.0;
        for (size_t i = 1; i < out.size(); ++i)
        {
            lag1 += (double) out[i] * out[i - 1];
            energy += (double) out[i] * out[i];
        }
        EXPECT_EQ (std::fabs (lag1 / energy) > 0.5, c.correlated) << c.pink << ": " << lag1 / energy;
    }

    NoiseSource ns;
    synth_noise_init (&ns);
    synth_noise_set_pink (&ns, 5);
    EXPECT_EQ (ns.pink, 1);
    synth_noise_set_pink (&ns, -1);
    EXPECT_EQ (ns.pink, 0);
}
