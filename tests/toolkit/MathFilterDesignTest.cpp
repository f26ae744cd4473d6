/*
 * Verifies digital biquad and one-pole designs by their coefficients and by the gain these give at
 * chosen frequencies. Frequencies are fractions of the sample rate, so 0.5 is Nyquist; a holds the
 * denominator with a[0] = 1 and b the numerator. The one-pole helper widens float coefficients to
 * double and passes them to the shared gain helper with degree 1. Types that a designer does not
 * handle must give the identity filter.
 */
#include "toolkit/math/math.h"
#include "toolkit/vector/vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Designs are checked through the toolkit's own response evaluation.

namespace
{
// Only the first degree + 1 elements are passed on as coefficients, which is why the one-pole
// helper may hand over arrays of two.
float gainAt (const double a[3], const double b[3], int degree, float f)
{
    float magnitude, phase;
    vec_digital_response_f (&magnitude, &phase, &f, 1, a, degree, b, degree);
    return magnitude;
}

float onePoleGainAt (const float a[2], const float b[2], float f)
{
    const double ad[2] = { a[0], a[1] }, bd[2] = { b[0], b[1] };
    return gainAt (ad, bd, 1, f);
}

float decibels (float dB)
{
    return std::pow (10.0f, dB / 20.0f);
}
} // namespace

TEST (MathFilterDesign, CookbookLowpassValues)
{
    double a[3], b[3];
    // At f = 0.25 the cosine is 0 and alpha = 1/(2q) = 0.7071. Dividing by 1 + alpha gives b[0] =
    // 0.5/1.7071 = 0.29289 and a[2] = 0.2929/1.7071 = 0.17157, while a[1] vanishes.
    math_biquad_design_d (a, b, 0.25f, 0.70710678f, lowpass, 0.0f);
    EXPECT_EQ (a[0], 1.0);
    EXPECT_NEAR (b[0], 0.29289, 1e-5);
    EXPECT_NEAR (b[1], 0.58579, 1e-5);
    EXPECT_NEAR (b[2], 0.29289, 1e-5);
    EXPECT_NEAR (a[1], 0.0, 1e-12);
    EXPECT_NEAR (a[2], 0.17157, 1e-5);

    // One octave and Q = sqrt 2 are the same width; q = 0 puts the poles on the unit circle.
    double octave[3], q[3], zero[3];
    // A negative q is a width in octaves: for one octave q = 1/(2 sinh(ln 2 / 2)) = 1.41421. Only
    // the denominators are compared, so b can be overwritten.
    math_biquad_design_d (octave, b, 0.1f, -1.0f, lowpass, 0.0f);
    math_biquad_design_d (q, b, 0.1f, 1.4142135f, lowpass, 0.0f);
    EXPECT_NEAR (octave[1], q[1], 1e-6);
    EXPECT_NEAR (octave[2], q[2], 1e-6);
    math_biquad_design_d (zero, b, 0.1f, 0.0f, lowpass, 0.0f);
    // a[2] is the product of the two poles, so a value of 1 puts a complex pair at radius 1.
    EXPECT_DOUBLE_EQ (zero[2], 1.0);
}

TEST (MathFilterDesign, BiquadGainsAtDcCentreAndNyquist)
{
    struct Case
    {
        MathFilterType type;
        float f, q, dB;
        float dc, centre, nyquist;
    };
    const float boost = decibels (12.0f);
    // At the design frequency low-pass and high-pass have a gain equal to q, and a shelf has half
    // its dB, 6 of 12. The second peak row takes its width in octaves.
    const Case cases[] = {
        { lowpass, 0.1f, 0.7071f, 0, 1, 0.7071f, 0 },
        { highpass, 0.1f, 0.7071f, 0, 0, 0.7071f, 1 },
        { bandpass, 0.05f, 2.0f, 0, 0, 1, 0 },
        { notch, 0.2f, 4.0f, 0, 1, 0, 1 },
        { peak, 0.15f, 1.5f, 12, 1, boost, 1 },
        { peak, 0.15f, -0.5f, -9, 1, decibels (-9.0f), 1 },
        { lowShelf, 0.05f, 0.7071f, 12, boost, decibels (6.0f), 1 },
        { highShelf, 0.05f, 0.7071f, 12, 1, decibels (6.0f), boost },
        { allpass, 0.3f, 0.9f, 0, 1, 1, 1 },
    };
    for (const auto& c : cases)
    {
        double a[3], b[3];
        math_biquad_design_d (a, b, c.f, c.q, c.type, c.dB);
        EXPECT_EQ (a[0], 1.0);
        EXPECT_NEAR (gainAt (a, b, 2, 0.0f), c.dc, 1e-5f) << c.type;
        EXPECT_NEAR (gainAt (a, b, 2, 0.5f), c.nyquist, 1e-5f) << c.type;
        // The tolerance follows the expected gain: about 8e-4 for the 12 dB boost of 3.98, but
        // only 1e-5 for the notch, whose centre is 0.
        EXPECT_NEAR (gainAt (a, b, 2, c.f), c.centre, 2e-4f * c.centre + 1e-5f) << c.type;
    }

    // The all-pass is flat everywhere; a 0 dB peak is no filter at all.
    double a[3], b[3];
    math_biquad_design_d (a, b, 0.3f, 0.9f, allpass, 0.0f);
    for (float f = 0.0f; f <= 0.5f; f += 0.01f)
        EXPECT_NEAR (gainAt (a, b, 2, f), 1.0f, 1e-5f) << f;
    math_biquad_design_d (a, b, 0.2f, 3.0f, peak, 0.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ (a[i], b[i]);
}

TEST (MathFilterDesign, UnknownTypesGiveTheIdentity)
{
    for (const MathFilterType type : { 8, -1, 1000 })
    {
        double a[3], b[3];
        math_biquad_design_d (a, b, 0.1f, 1.0f, type, 6.0f);
        // Copying into vectors compares the whole set at once and exactly. The 6 dB passed in must
        // leave no trace in an identity filter.
        EXPECT_EQ (std::vector<double> (a, a + 3), (std::vector<double> { 1, 0, 0 }));
        EXPECT_EQ (std::vector<double> (b, b + 3), (std::vector<double> { 1, 0, 0 }));
    }
    // The band types belong here because a single pole cannot form them. Elements of such a list
    // must share one type, which the casts give the named values alongside plain integers.
    for (const MathFilterType type : { (MathFilterType) bandpass, (MathFilterType) notch, (MathFilterType) peak, 8, -1 })
    {
        float a[2], b[2];
        math_onepole_design_f (a, b, 0.1f, type, 6.0f);
        EXPECT_EQ (std::vector<float> (a, a + 2), (std::vector<float> { 1, 0 }));
        EXPECT_EQ (std::vector<float> (b, b + 2), (std::vector<float> { 1, 0 }));
    }
}

TEST (MathFilterDesign, OnePoleForms)
{
    float a[2], b[2];
    // tan(pi * 0.25) = 1 puts the pole at zero, leaving the average of two neighbouring samples.
    math_onepole_design_f (a, b, 0.25f, lowpass, 0.0f);
    EXPECT_NEAR (a[1], 0.0f, 1e-7f);
    EXPECT_NEAR (b[0], 0.5f, 1e-7f);
    EXPECT_NEAR (b[1], 0.5f, 1e-7f);

    struct Case
    {
        MathFilterType type;
        float dB, dc, nyquist;
    };
    const Case cases[] = {
        { lowpass, 0, 1, 0 },
        { highpass, 0, 0, 1 },
        { lowShelf, 9, decibels (9.0f), 1 },
        { highShelf, 9, 1, decibels (9.0f) },
        { allpass, 0, 1, 1 },
    };
    for (const auto& c : cases)
    {
        math_onepole_design_f (a, b, 0.07f, c.type, c.dB);
        EXPECT_EQ (a[0], 1.0f);
        EXPECT_NEAR (onePoleGainAt (a, b, 0.0f), c.dc, 1e-5f) << c.type;
        EXPECT_NEAR (onePoleGainAt (a, b, 0.5f), c.nyquist, 1e-4f) << c.type;
    }
    math_onepole_design_f (a, b, 0.07f, allpass, 0.0f);
    // DC and Nyquist alone would not show that the all-pass is flat, so a third frequency away
    // from the design point is tried.
    EXPECT_NEAR (onePoleGainAt (a, b, 0.21f), 1.0f, 1e-6f);

    // A high shelf of g dB shares its pole with the low shelf of -g dB and scales its zero.
    float la[2], lb[2], ha[2], hb[2];
    // A low shelf of -7.5 dB runs from -7.5 dB at DC to 0 dB at Nyquist. Raising it by 7.5 dB, a
    // factor of 2.371 on the numerator, gives 0 to 7.5 dB, which is the high shelf.
    math_onepole_design_f (la, lb, 0.12f, lowShelf, -7.5f);
    math_onepole_design_f (ha, hb, 0.12f, highShelf, 7.5f);
    EXPECT_NEAR (ha[1], la[1], 1e-6f);
    EXPECT_NEAR (hb[0], lb[0] * decibels (7.5f), 1e-5f);
    EXPECT_NEAR (hb[1], lb[1] * decibels (7.5f), 1e-5f);
}
