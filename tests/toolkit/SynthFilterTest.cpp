#include "toolkit/synth/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
constexpr float fs = 48000.0f;
constexpr int length = 16384;

// The gain of a block processor at a frequency: a sine through it, amplitude taken over the second
// half by correlation.
double gainAt (double frequency, const std::function<void (float*, int)>& process)
{
    std::vector<float> x (length);
    for (int i = 0; i < length; ++i)
        x[(size_t) i] = (float) std::sin (2 * M_PI * frequency / fs * i);
    for (int i = 0; i < length; i += 256)
        process (x.data() + i, 256);
    double c = 0.0, s = 0.0;
    for (int i = length / 2; i < length; ++i)
    {
        c += x[(size_t) i] * std::cos (2 * M_PI * frequency / fs * i);
        s += x[(size_t) i] * std::sin (2 * M_PI * frequency / fs * i);
    }
    return 2.0 * std::hypot (c, s) / (length / 2);
}

double decibels (double g) { return 20.0 * std::log10 (g); }

// The control value that puts the state-variable filter's corner near a frequency.
float svfCutoffFor (double frequency, const StateVariableFilter& svf)
{
    const double f = std::sqrt (M_PI * frequency / (1.22 * fs));
    return (float) (std::log (f / svf.coefMin) / svf.coefLogRange);
}
} // namespace

// The modes at a corner near 1 kHz without resonance, in both forms: low-pass, band-pass,
// high-pass and notch; a mode outside 0..4 leaves the block untouched.
TEST (SynthSvf, ModesShapeTheSpectrum)
{
    for (bool driven : { false, true })
        for (int mode : { 0, 1, 2, 4 })
        {
            StateVariableFilter svf;
            synth_svf_init (&svf, fs, 20.0f);
            synth_svf_set_mode (&svf, mode);
            const float cutoff = svfCutoffFor (1000.0, svf);
            auto run = [&] (double f) {
                StateVariableFilter copy = svf;
                const double g = decibels (gainAt (f, [&] (float* x, int n) {
                    if (driven)
                        synth_svf_process_driven (&copy, x, n, 1.0f / n, cutoff, 0.0f);
                    else
                        synth_svf_process (&copy, x, n, 1.0f / n, cutoff, 0.0f);
                }));
                return driven ? g + 6.02 : g; // the driven form halves its input
            };
            const double low = run (100.0), mid = run (1000.0), high = run (10000.0);
            const auto where = ::testing::Message() << "mode " << mode << (driven ? " driven" : " clean") << ": "
                                                    << low << " " << mid << " " << high;
            switch (mode)
            {
                case 0:
                    EXPECT_NEAR (low, 0.0, 1.0) << where;
                    EXPECT_LT (high, -30.0) << where;
                    break;
                case 1:
                    EXPECT_GT (mid, low + 6.0) << where;
                    EXPECT_GT (mid, high + 6.0) << where;
                    break;
                case 2:
                    EXPECT_NEAR (high, 0.0, 1.5) << where;
                    EXPECT_LT (low, -30.0) << where;
                    break;
                default:
                    EXPECT_LT (mid, std::min (low, high) - 10.0) << where;
                    EXPECT_NEAR (low, 0.0, 1.0) << where;
                    EXPECT_NEAR (high, 0.0, 1.5) << where;
                    break;
            }
            synth_svf_release();
        }

    StateVariableFilter svf;
    synth_svf_init (&svf, fs, 20.0f);
    for (int mode : { 5, -1 })
    {
        synth_svf_set_mode (&svf, mode);
        std::vector<float> x (64, 0.25f);
        synth_svf_process (&svf, x.data(), 64, 0.0f, 0.5f, 0.5f);
        synth_svf_process_driven (&svf, x.data(), 64, 0.0f, 0.5f, 0.5f);
        for (float v : x)
            ASSERT_EQ (v, 0.25f);
    }
    synth_svf_release();
}

// At full resonance the driven form's band-energy tracker keeps a loud input bounded.
TEST (SynthSvf, DrivenFormStaysBoundedAtFullResonance)
{
    StateVariableFilter svf;
    synth_svf_init (&svf, fs, 20.0f);
    std::vector<float> x (length);
    for (int i = 0; i < length; ++i)
        x[(size_t) i] = (i / 100) % 2 == 0 ? 1.0f : -1.0f;
    for (int i = 0; i < length; i += 256)
        synth_svf_process_driven (&svf, x.data() + i, 256, 1.0f / 256, 0.6f, 1.0f);
    for (float v : x)
        ASSERT_LT (std::fabs (v), 20.0f);
    synth_svf_release();
}

// The ladder is a steep low-pass whose output stays bounded at full resonance.
TEST (SynthLadder, LowPassAndBoundedResonance)
{
    LadderFilter lf;
    synth_ladder_init (&lf, fs, 20.0f);
    auto run = [&] (double f, float resonance) {
        LadderFilter copy = lf;
        return decibels (gainAt (f, [&] (float* x, int n) { synth_ladder_process (&copy, x, n, 1.0f / n, 0.5f, resonance); }));
    };
    const double pass = run (50.0, 0.0f);
    EXPECT_LT (run (12000.0, 0.0f), pass - 40.0);
    EXPECT_GT (pass, -20.0);

    std::vector<float> x (length);
    for (int i = 0; i < length; ++i)
        x[(size_t) i] = 2.0f * std::sin (0.01f * (float) i);
    for (int i = 0; i < length; i += 256)
        synth_ladder_process (&lf, x.data() + i, 256, 1.0f / 256, 0.7f, 1.0f);
    for (float v : x)
        ASSERT_TRUE (std::isfinite (v) && std::fabs (v) < 10.0f);
    EXPECT_NEAR (lf.res, 1.05f, 1e-5f);
    synth_ladder_release();
}

// The one-poles: the low-pass settles at a constant input and the high-pass decays from it; the
// corner follows the control between the lowest frequency and the top of the band.
TEST (SynthOnePole, ConstantInputAndCorner)
{
    OnePoleFilter lp, hp;
    synth_lowpass_init (&lp, fs, 20.0f);
    synth_highpass_init (&hp, fs, 20.0f);
    std::vector<float> a (4096, 0.5f), b (4096, 0.5f);
    for (int i = 0; i < 4096; i += 256)
    {
        synth_lowpass_process (&lp, a.data() + i, 256, 1.0f / 256, 0.5f);
        synth_highpass_process (&hp, b.data() + i, 256, 1.0f / 256, 0.5f);
    }
    EXPECT_NEAR (a.back(), 0.5f, 1e-5f);
    EXPECT_NEAR (b.back(), 0.0f, 1e-5f);

    // Cutoff 1 gives F^2 = 0.99; cutoff 0 gives twice the lowest frequency over the rate.
    EXPECT_NEAR (std::pow (lp.coefMin * synth_exp32 (lp.coefLogRange), 2.0f), 0.99f, 5e-4f);
    EXPECT_NEAR (lp.coefMin * lp.coefMin, 2.0f * 20.0f / fs, 1e-9f);

    // At a corner the low-pass is 3 dB down and the high-pass the complement.
    OnePoleFilter corner;
    synth_lowpass_init (&corner, fs, 20.0f);
    const float control = (float) ((0.5 * std::log (2.0 * 1000.0 / fs) - std::log (corner.coefMin)) / corner.coefLogRange);
    const double g = gainAt (1000.0, [&] (float* x, int n) { synth_lowpass_process (&corner, x, n, 1.0f / n, control); });
    EXPECT_NEAR (decibels (g), -3.0, 0.5);
}

// The two outputs of the phase-difference network stay 90 degrees apart at equal level across the
// middle of the band.
TEST (SynthHilbert, QuadratureAcrossTheBand)
{
    for (double f : { 100.0, 1000.0, 5000.0, 12000.0, 18000.0 })
    {
        HilbertPair h;
        synth_hilbert_init (&h);
        std::vector<float> x (length), i (length), q (length);
        for (int k = 0; k < length; ++k)
            x[(size_t) k] = (float) std::sin (2 * M_PI * f / fs * k);
        for (int k = 0; k < length; k += 256)
            synth_hilbert_process (&h, x.data() + k, i.data() + k, q.data() + k, 256);

        double ic = 0, is = 0, qc = 0, qs = 0;
        for (int k = length / 2; k < length; ++k)
        {
            const double c = std::cos (2 * M_PI * f / fs * k), s = std::sin (2 * M_PI * f / fs * k);
            ic += i[(size_t) k] * c;
            is += i[(size_t) k] * s;
            qc += q[(size_t) k] * c;
            qs += q[(size_t) k] * s;
        }
        const double difference = std::remainder (std::atan2 (ic, is) - std::atan2 (qc, qs), 2 * M_PI);
        EXPECT_NEAR (std::fabs (difference) * 180.0 / M_PI, 90.0, 1.0) << f;
        EXPECT_NEAR (std::hypot (ic, is) / std::hypot (qc, qs), 1.0, 0.01) << f;
    }
}

// Constant inputs A and B settle at A x B before the 5 Hz high-pass, which then takes the output
// down to 0.
TEST (SynthRingMod, ProductAndDcBlocking)
{
    RingModulator rm;
    synth_ringmod_init (&rm, fs);
    std::vector<float> a (256, 0.5f), b (256, -0.8f), out (256);
    synth_ringmod_process (&rm, a.data(), b.data(), out.data(), 256);
    EXPECT_NEAR (rm.y, -0.4f, 1e-6f);
    EXPECT_NEAR (out[20], -0.4f, 0.01f);
    for (int k = 0; k < 2 * (int) fs / 256; ++k)
        synth_ringmod_process (&rm, a.data(), b.data(), out.data(), 256);
    EXPECT_NEAR (out.back(), 0.0f, 1e-3f);

    RingModulator slow;
    synth_ringmod_init (&slow, 20.0f);
    EXPECT_NEAR (slow.dcCoef, 0.5f, 1e-7f);
}
