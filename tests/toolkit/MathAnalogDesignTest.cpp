/*
 * Checks analog filter design from prototype coefficients to a finished digital cascade. The
 * designers fill denominator and numerator in ascending powers of s, and a helper turns those into
 * a gain at one frequency in Hz. Section lists hold a relative frequency and a q per section;
 * pre-warping scales the frequencies in place, the designer builds a prototype from them and the
 * bilinear transform yields z coefficients. Pre-warping has to come first, because the transform
 * bends the frequency axis. The last test runs that chain end to end.
 */
#include "toolkit/math/math.h"
#include "toolkit/vector/vector.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{
// Evaluates a single point, so plain locals serve as arrays of length one. Both polynomials need
// degree + 1 coefficients.
float analogGainAt (const float* den, const float* num, int degree, float hz)
{
    float magnitude, phase;
    vec_analog_response_f (&magnitude, &phase, &hz, 1, den, degree, num, degree);
    return magnitude;
}

// Amplitude ratio, not power: 20 dB gives 10, -8 dB about 0.398.
float decibels (float dB)
{
    return std::pow (10.0f, dB / 20.0f);
}

// Float holds this whole number exactly, so untouched elements can be compared with ==.
constexpr float sentinel = -12345.0f;
} // namespace

TEST (MathAnalogDesign, PrototypeValuesAndGains)
{
    float den[3], num[3];
    // With f = 1/(2 pi) the angular frequency is 1, which leaves the bare polynomial 1 + s/q +
    // s^2; den[1] is then 1/0.7071 = 1.41421.
    math_analog_second_order_f (den, num, 1.0f / 6.2831855f, 0.70710678f, lowpass, 0.0f);
    EXPECT_NEAR (num[0], 1.0f, 1e-6f);
    EXPECT_EQ (num[1], 0.0f);
    EXPECT_EQ (num[2], 0.0f);
    EXPECT_NEAR (den[0], 1.0f, 1e-6f);
    EXPECT_NEAR (den[1], 1.41421f, 1e-5f);
    EXPECT_EQ (den[2], 1.0f);

    float den1[2], num1[2];
    math_analog_first_order_f (den1, num1, 100.0f, lowShelf, 20.0f);
    // The ratio of the constant terms is the gain at DC, the ratio of the s terms the gain at very
    // high frequency; 20 dB makes it 10.
    EXPECT_NEAR (num1[0] / den1[0], 10.0f, 1e-5f);
    EXPECT_EQ (num1[1] / den1[1], 1.0f);
    math_analog_first_order_f (den1, num1, 100.0f, highShelf, 20.0f);
    EXPECT_NEAR (num1[0] / den1[0], 1.0f, 1e-6f);
    EXPECT_NEAR (num1[1] / den1[1], 10.0f, 1e-5f);

    // Second-order prototypes at 50 Hz: gains far below, at and far above the design frequency.
    struct Case
    {
        MathFilterType type;
        float q, dB;
        float low, centre, high;
    };
    // The outer probes lie a factor of 1e5 from 50 Hz, so even the slow band-pass skirt, about
    // 1e-5/3 there, is below the 1e-4 tolerance. A shelf has half its dB at the design frequency,
    // hence -4 for -8. An all-pass has gain 1 at any width, so its row says nothing about how a
    // negative q is read.
    const Case cases[] = {
        { lowpass, 0.7071f, 0, 1, 0.7071f, 0 },
        { highpass, 0.7071f, 0, 0, 0.7071f, 1 },
        { bandpass, 3.0f, 0, 0, 1, 0 },
        { notch, 3.0f, 0, 1, 0, 1 },
        { peak, 2.0f, 10, 1, decibels (10.0f), 1 },
        { lowShelf, 0.7071f, -8, decibels (-8.0f), decibels (-4.0f), 1 },
        { highShelf, 0.7071f, -8, 1, decibels (-4.0f), decibels (-8.0f) },
        { allpass, -1.0f, 0, 1, 1, 1 },
    };
    for (const auto& c : cases)
    {
        math_analog_second_order_f (den, num, 50.0f, c.q, c.type, c.dB);
        EXPECT_NEAR (analogGainAt (den, num, 2, 0.0005f), c.low, 1e-4f) << c.type;
        EXPECT_NEAR (analogGainAt (den, num, 2, 50.0f), c.centre, 1e-4f) << c.type;
        EXPECT_NEAR (analogGainAt (den, num, 2, 5e6f), c.high, 1e-4f) << c.type;
    }
}

TEST (MathAnalogDesign, BilinearTransform)
{
    // H(s) = 1/(1 + s). At a rate of 0.5 the substitution is s = (1 - 1/z)/(1 + 1/z), so H becomes
    // (1 + 1/z)/2, scaled to make dz[0] 1.
    const float den[2] = { 1, 1 }, num[2] = { 1, 0 };
    double dz[2], nz[2];
    math_bilinear_d (dz, nz, den, num, 1, 0.5f);
    EXPECT_DOUBLE_EQ (dz[0], 1.0);
    EXPECT_DOUBLE_EQ (dz[1], 0.0);
    EXPECT_DOUBLE_EQ (nz[0], 0.5);
    EXPECT_DOUBLE_EQ (nz[1], 0.5);

    // A prototype pre-warped to f and transformed at the sample rate is the cookbook biquad at f
    // (the types without the band correction).
    const float fs = 48000.0f, f = 3000.0f;
    struct Case
    {
        MathFilterType type;
        float q, dB;
    };
    for (const Case c : { Case { lowpass, 0.9f, 0 }, Case { highpass, 2.5f, 0 }, Case { lowShelf, 0.7f, 6 },
                          Case { highShelf, 1.2f, -9 } })
    {
        // Scaling multiplies in place, so a start value of 1 yields the warped frequency itself:
        // 3000 Hz becomes about 3039 Hz.
        float warped = 1.0f;
        math_prewarp_scale_f (&warped, f, 1, fs);
        float sden[3], snum[3];
        math_analog_second_order_f (sden, snum, warped, c.q, c.type, c.dB);
        double zden[3], znum[3], a[3], b[3];
        math_bilinear_d (zden, znum, sden, snum, 2, fs);
        math_biquad_design_d (a, b, f / fs, c.q, c.type, c.dB);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR (zden[i], a[i], 2e-5) << c.type << " a" << i;
            EXPECT_NEAR (znum[i], b[i], 2e-5) << c.type << " b" << i;
        }
    }

    // A negative order writes nothing.
    double untouched[1] = { 3.0 };
    // Both outputs may share one array here only because no element is written.
    math_bilinear_d (untouched, untouched, den, num, -1, 1.0f);
    EXPECT_EQ (untouched[0], 3.0);
}

TEST (MathAnalogDesign, SectionLists)
{
    // An order n fills (n + 1)/2 slots, six for the largest order used below. A q of 0 marks the
    // first-order section that an odd order leaves over.
    float freq[8], q[8];
    math_butterworth_sections_f (freq, q, 2);
    EXPECT_EQ (freq[0], 1.0f);
    EXPECT_FLOAT_EQ (q[0], 0.70710677f);
    math_butterworth_sections_f (freq, q, 3);
    EXPECT_FLOAT_EQ (q[0], 1.0f);
    EXPECT_EQ (freq[1], 1.0f);
    EXPECT_EQ (q[1], 0.0f);
    // Butterworth q is 1/(2 cos angle), with angles of 22.5 and 67.5 degrees for order 4.
    math_butterworth_sections_f (freq, q, 4);
    EXPECT_NEAR (q[0], 0.5412f, 1e-4f);
    EXPECT_NEAR (q[1], 1.3066f, 1e-4f);

    math_chebyshev1_sections_f (freq, q, 1.0f, 2);
    EXPECT_NEAR (freq[0], 1.0500f, 1e-4f);
    EXPECT_NEAR (q[0], 0.9565f, 1e-4f);
    // The sign of the ripple does not matter: -1 dB gives the same corner as 1 dB, about 1.965.
    math_chebyshev1_sections_f (freq, q, -1.0f, 1);
    EXPECT_NEAR (freq[0], 1.0f / std::sqrt (std::pow (10.0f, 0.1f) - 1.0f), 1e-5f);
    EXPECT_EQ (q[0], 0.0f);

    math_bessel_sections_f (freq, q, 3);
    EXPECT_EQ (freq[0], 1.4524f);
    EXPECT_EQ (q[0], 0.691f);
    EXPECT_EQ (freq[1], 1.327f);
    EXPECT_EQ (q[1], 0.0f);
    math_bessel_sections_f (freq, q, 12);
    EXPECT_EQ (freq[0], 1.949f);
    EXPECT_EQ (q[4], 1.415f);
    // The sixth slot of order 12 is still written, as a first-order entry at the largest float.
    EXPECT_EQ (freq[5], FLT_MAX);
    EXPECT_EQ (q[5], 0.0f);
}

// An order below 1 has no sections: none of the three generators may write any.
TEST (MathAnalogDesign, NoSectionsBelowOrderOne)
{
    for (const int order : { 0, -1, -3 })
    {
        // The generators get a pointer to the middle, so a write at a negative index, as a
        // negative order might cause, lands in the four elements before it and is seen.
        std::vector<float> freq (8, sentinel), q (8, sentinel);
        math_butterworth_sections_f (freq.data() + 4, q.data() + 4, order);
        math_bessel_sections_f (freq.data() + 4, q.data() + 4, order);
        math_chebyshev1_sections_f (freq.data() + 4, q.data() + 4, 0.5f, order);
        EXPECT_EQ (freq, std::vector<float> (8, sentinel)) << order;
        EXPECT_EQ (q, std::vector<float> (8, sentinel)) << order;
    }
}

TEST (MathAnalogDesign, PrewarpingAndBandTransform)
{
    std::vector<float> freq { 1.0f, 2.0f };
    // A sample rate of 0 switches the warping off: the frequencies are multiplied by 1000 as it
    // stands.
    EXPECT_EQ (math_prewarp_scale_f (freq.data(), 1000.0f, 2, 0.0f), 1000.0f);
    EXPECT_EQ (freq, (std::vector<float> { 1000.0f, 2000.0f }));
    // Inverting divides the warped frequency by each entry. At a quarter of the rate the tangent
    // is 1, so it is 48000/pi, about 15279, and 1000 turns into 15.279.
    EXPECT_NEAR (math_prewarp_invert_f (freq.data(), 12000.0f, 2, 48000.0f), 48000.0f / std::numbers::pi_v<float>, 0.05f);
    EXPECT_NEAR (freq[0], 48000.0f / std::numbers::pi_v<float> / 1000.0f, 1e-4f);
    EXPECT_EQ (math_prewarp_scale_f (freq.data(), 500.0f, 0, 0.0f), 500.0f);

    // Each low-pass section expands in place into two slots, so the arrays need twice the section
    // count.
    float f[4] = { 1.0f }, q[4] = { 0.70710677f }, gain[4];
    math_lowpass_to_bandpass_f (f, q, gain, 1000.0f, 500.0f, 1, 0.0f);
    // The two centres have 1000 Hz as their geometric mean: 836.47 * 1195.50 is about 1e6.
    EXPECT_NEAR (f[0], 836.47f, 0.01f);
    EXPECT_NEAR (f[1], 1195.50f, 0.01f);
    EXPECT_NEAR (q[0], 2.8736f, 1e-4f);
    EXPECT_NEAR (q[1], 2.8736f, 1e-4f);
    // Each gain makes up for its resonator's loss at 1000 Hz, sqrt(1 + (2.8736 * 0.3590)^2) =
    // 1.4368, so the pair has unity gain at the centre.
    EXPECT_NEAR (gain[0], 1.4368f, 1e-4f);
    EXPECT_NEAR (gain[1], 1.4368f, 1e-4f);

    // A first-order section becomes one band-pass slot at the centre and an empty one.
    float g[4] = { 2.0f, 1.0f }, gq[4] = { 0.0f, 0.70710677f }, gg[4];
    math_lowpass_to_bandpass_f (g, gq, gg, 1000.0f, 500.0f, 2, 0.0f);
    EXPECT_EQ (g[0], 1000.0f);
    EXPECT_EQ (g[1], 1000.0f);
    EXPECT_FLOAT_EQ (gq[0], 1000.0f / (500.0f * 2.0f));
    EXPECT_EQ (gq[1], 0.0f);
    EXPECT_EQ (gg[0], 1.0f);
    EXPECT_NEAR (g[2], 836.47f, 0.01f);
}

// The whole path: a fourth-order Butterworth low-pass at 5 kHz for 48 kHz from its section list,
// pre-warped, transformed and cascaded, is -3 dB at 5 kHz and unity at DC.
TEST (MathAnalogDesign, ButterworthCascadeMeetsItsCutoff)
{
    const float fs = 48000.0f, fc = 5000.0f;
    float freq[2], q[2];
    math_butterworth_sections_f (freq, q, 4);
    math_prewarp_scale_f (freq, fc, 2, fs);

    const float probes[] = { 0.0f, fc / fs, 0.3f };
    // Gains of cascaded sections multiply, so the products start at 1. At the cutoff a section
    // alone has a gain equal to its q, and only the product 0.5412 * 1.3066 gives 0.7071.
    float total[3] = { 1, 1, 1 };
    for (int s = 0; s < 2; ++s)
    {
        float sden[3], snum[3];
        math_analog_second_order_f (sden, snum, freq[s], q[s], lowpass, 0.0f);
        double a[3], b[3];
        math_bilinear_d (a, b, sden, snum, 2, fs);
        for (int i = 0; i < 3; ++i)
        {
            float magnitude, phase, f = probes[i];
            vec_digital_response_f (&magnitude, &phase, &f, 1, a, 2, b, 2);
            total[i] *= magnitude;
        }
    }
    EXPECT_NEAR (total[0], 1.0f, 1e-5f);
    EXPECT_NEAR (total[1], 0.70710678f, 1e-4f);
    EXPECT_LT (total[2], 0.01f);
}
