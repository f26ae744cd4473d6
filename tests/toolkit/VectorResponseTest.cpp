/*
 * Checks the digital and analog frequency response and group delay routines, first on filters
 * simple enough to work out by hand, then on a sharp resonator against a long double evaluation of
 * the same polynomials. Digital frequencies are in cycles per sample, and polynomials are passed
 * as a coefficient array plus an order, one less than its length. The analog routines overwrite
 * their frequency array with angular frequencies, so it has to be filled again before the next
 * analog call. The last test shows that refused arguments leave outputs and frequencies as they
 * were.
 */
#include "toolkit/vector/vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace
{
using Complex = std::complex<long double>;

// sum p[k] w^k in long double.
Complex evaluate (const std::vector<double>& p, Complex w)
{
    // Horner's scheme from the highest coefficient down. For { 0.5, 0.5 } v becomes 0.5, then 0.5
    // w + 0.5. The test k-- > 0 lets an unsigned k reach 0 without wrapping, and an empty p gives
    // 0.
    Complex v = 0;
    for (size_t k = p.size(); k-- > 0;)
        v = v * w + (long double) p[k];
    return v;
}

Complex digitalResponse (const std::vector<double>& den, const std::vector<double>& num, long double f)
{
    // w stands for a delay of one sample, so f = 0.25 gives w = -i.
    const Complex w = std::polar (1.0L, -2.0L * std::numbers::pi_v<long double> * f);
    return evaluate (num, w) / evaluate (den, w);
}

std::vector<float> grid (int n, float top)
{
    std::vector<float> f ((size_t) n);
    // The end point is left out: n = 2000 and top = 0.5 end at 0.49975.
    for (int i = 0; i < n; ++i)
        f[(size_t) i] = top * (float) i / (float) n;
    return f;
}
} // namespace

TEST (VectorResponse, FirstOrderAverageAndDelay)
{
    const std::vector<double> one { 1 }, average { 0.5, 0.5 }, delay { 0, 1 };
    const std::vector<float> f { 0.0f, 0.25f };
    std::vector<float> magnitude (2), phase (2), d (2);

    // At f = 0.25 the average is (1 - i) / 2, of magnitude 0.7071 and phase -pi/4.
    vec_digital_response_f (magnitude.data(), phase.data(), f.data(), 2, one.data(), 0, average.data(), 1);
    EXPECT_FLOAT_EQ (magnitude[0], 1.0f);
    EXPECT_FLOAT_EQ (phase[0], 0.0f);
    EXPECT_NEAR (magnitude[1], 0.7071068f, 1e-6f);
    EXPECT_NEAR (phase[1], -0.7853982f, 1e-6f);

    // Group delay is in samples: 1 for a pure unit delay, 0.5 for the symmetric two-point average
    // at either frequency.
    vec_digital_group_delay_f (d.data(), f.data(), 2, one.data(), 0, delay.data(), 1);
    EXPECT_NEAR (d[0], 1.0f, 1e-6f);
    EXPECT_NEAR (d[1], 1.0f, 1e-6f);
    vec_digital_group_delay_f (d.data(), f.data(), 2, one.data(), 0, average.data(), 1);
    EXPECT_NEAR (d[0], 0.5f, 1e-6f);
    EXPECT_NEAR (d[1], 0.5f, 1e-6f);
}

TEST (VectorResponse, AnalogFirstOrderLowpassScalesTheFrequencies)
{
    const std::vector<float> den { 1, 1 }, num { 1 };
    // With f = 1/(2 pi) the angular frequency is 1, so 1/(1 + s) is taken at s = i.
    const float f = 1.0f / 6.2831855f;
    std::vector<float> freq { f, 0.0f }, magnitude (2), phase (2), delay (2);

    vec_analog_response_f (magnitude.data(), phase.data(), freq.data(), 2, den.data(), 1, num.data(), 0);
    EXPECT_FLOAT_EQ (freq[0], f * 6.2831855f);
    EXPECT_NEAR (magnitude[0], 0.7071068f, 1e-6f);
    EXPECT_NEAR (phase[0], -0.7853982f, 1e-6f);
    EXPECT_FLOAT_EQ (magnitude[1], 1.0f);

    // The previous call left angular values here. After this call freq[1] is about 3, which makes
    // the expected delay 1/(1 + 9) = 0.1.
    freq = { f, 3.0f * f };
    vec_analog_group_delay_f (delay.data(), freq.data(), 2, den.data(), 1, num.data(), 0);
    EXPECT_NEAR (delay[0], 0.5f, 1e-6f);
    EXPECT_NEAR (delay[1], 1.0f / (1.0f + freq[1] * freq[1]), 1e-6f);

    // s alone vanishes at DC: its reciprocal is infinite and the response there NaN.
    const std::vector<float> differentiator { 0, 1 };
    freq = { 0.0f, f };
    vec_analog_response_f (magnitude.data(), phase.data(), freq.data(), 2, differentiator.data(), 1, num.data(), 0);
    EXPECT_TRUE (std::isnan (magnitude[0]));
    EXPECT_NEAR (magnitude[1], 1.0f, 1e-6f);
}

// A sharp fourth-order resonator (two pole pairs at radius 0.995) swept on a fine grid: magnitude
// against long double, phase continuous and equal to the reference modulo 2 pi, group delay equal
// to the negative slope of the reference phase.
TEST (VectorResponse, SharpResonanceAgainstLongDouble)
{
    const long double r = 0.995L, w1 = 0.6L, w2 = 0.9L;
    // The product of two sections 1 - 2 r cos(wi) w + r^2 w^2, multiplied out in long double and
    // rounded once per coefficient.
    const std::vector<double> den { 1.0,
                                    (double) (-2 * r * (std::cos (w1) + std::cos (w2))),
                                    (double) (r * r * (2 + 4 * std::cos (w1) * std::cos (w2))),
                                    (double) (-2 * r * r * r * (std::cos (w1) + std::cos (w2))),
                                    (double) (r * r * r * r) };
    const std::vector<double> num { 0.02, -0.01, 0.015 };
    const int n = 2000;
    const auto f = grid (n, 0.5f);
    std::vector<float> magnitude ((size_t) n), phase ((size_t) n), delay ((size_t) n);
    vec_digital_response_f (magnitude.data(), phase.data(), f.data(), n, den.data(), 4, num.data(), 2);
    vec_digital_group_delay_f (delay.data(), f.data(), n, den.data(), 4, num.data(), 2);

    for (int i = 0; i < n; ++i)
    {
        const Complex h = digitalResponse (den, num, f[(size_t) i]);
        EXPECT_NEAR (magnitude[(size_t) i], (float) std::abs (h), 2e-5 * std::abs (h) + 1e-7) << f[(size_t) i];
        // The routine's phase runs on past pi while std::arg stays within one turn, so the
        // difference is reduced to the nearest multiple of 2 pi first.
        const long double wrapped = std::remainder ((long double) phase[(size_t) i] - std::arg (h),
                                                    2 * std::numbers::pi_v<long double>);
        EXPECT_NEAR ((double) wrapped, 0.0, 2e-4) << f[(size_t) i];
        if (i > 0)
        {
            // A wrap would show as a jump near 2 pi. The true steps are far smaller: a pole at
            // resonance adds about r/(1 - r) = 199 samples of delay, or 0.31 radians per grid
            // step.
            EXPECT_LT (std::fabs (phase[(size_t) i] - phase[(size_t) i - 1]), 3.1f) << f[(size_t) i];
        }

        const long double step = 1e-7L;
        // A central difference of the phase. Taking the argument of the quotient, not the
        // difference of two arguments, avoids a false 2 pi jump at the branch cut. Dividing by 2
        // pi as well turns the slope into samples.
        const long double slope = std::arg (digitalResponse (den, num, f[(size_t) i] + step)
                                            / digitalResponse (den, num, f[(size_t) i] - step))
                                  / (2 * step * 2 * std::numbers::pi_v<long double>);
        EXPECT_NEAR (delay[(size_t) i], (double) -slope, 2e-3 * std::fabs ((double) slope) + 2e-3) << f[(size_t) i];
    }
}

TEST (VectorResponse, RefusedArgumentsWriteNothing)
{
    const std::vector<double> one { 1 };
    const std::vector<float> onef { 1 };
    std::vector<float> freq { 0.1f }, magnitude { 7 }, phase { 7 };
    // One reason for refusal per call: a negative denominator order, a count of zero, a negative
    // numerator order. The frequency is checked too, since the analog routines would otherwise
    // scale it.
    vec_digital_response_f (magnitude.data(), phase.data(), freq.data(), 1, one.data(), -1, one.data(), 0);
    vec_analog_response_f (magnitude.data(), phase.data(), freq.data(), 0, onef.data(), 0, onef.data(), 0);
    vec_analog_group_delay_f (magnitude.data(), freq.data(), 1, onef.data(), 0, onef.data(), -2);
    EXPECT_EQ (magnitude[0], 7.0f);
    EXPECT_EQ (phase[0], 7.0f);
    EXPECT_EQ (freq[0], 0.1f);
}
