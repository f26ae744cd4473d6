#include "toolkit/math/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The float and double forms of one operation, chosen by the coefficient type.
template <typename T>
struct Poly;

template <>
struct Poly<float>
{
    static constexpr auto add = math_poly_add_f, sub = math_poly_sub_f, mul = math_poly_mul_f, compose = math_poly_compose_f;
    static constexpr auto scale = math_poly_scale_f, scaleArg = math_poly_scale_arg_f;
    static constexpr auto reverse = math_poly_reverse_f, derivative = math_poly_derivative_f, integral = math_poly_integral_f;
};

template <>
struct Poly<double>
{
    static constexpr auto add = math_poly_add_d, sub = math_poly_sub_d, mul = math_poly_mul_d, compose = math_poly_compose_d;
    static constexpr auto scale = math_poly_scale_d, scaleArg = math_poly_scale_arg_d;
    static constexpr auto reverse = math_poly_reverse_d, derivative = math_poly_derivative_d, integral = math_poly_integral_d;
};

template <typename T>
double evaluate (const std::vector<T>& c, double x)
{
    double y = 0;
    for (size_t i = c.size(); i-- > 0;)
        y = y * x + c[i];
    return y;
}

template <typename T>
void expectArithmetic()
{
    using P = Poly<T>;
    using V = std::vector<T>;

    // Adding or subtracting a longer polynomial sets the slots beyond the destination's degree.
    V a { 5, 9, 9 };
    P::add (a.data(), 0, V { 1, 2, 3 }.data(), 2);
    EXPECT_EQ (a, (V { 6, 2, 3 }));
    a = { 5, 9, 9 };
    P::sub (a.data(), 0, V { 1, 2, 3 }.data(), 2);
    EXPECT_EQ (a, (V { 4, -2, -3 }));
    a = { 1, 2, 3 };
    P::add (a.data(), 2, V { 10 }.data(), 0);
    EXPECT_EQ (a, (V { 11, 2, 3 }));
    a = { 7, 7 };
    P::add (a.data(), -1, V { 1, 2 }.data(), 1); // into the empty polynomial
    EXPECT_EQ (a, (V { 1, 2 }));

    a = { 1, 2, 3 };
    P::scale (a.data(), T (2), 2);
    EXPECT_EQ (a, (V { 2, 4, 6 }));
    P::scale (a.data(), T (5), -1);
    EXPECT_EQ (a, (V { 2, 4, 6 }));
    a = { 1, 1, 1, 1 };
    P::scaleArg (a.data(), T (2), 3); // p(2x)
    EXPECT_EQ (a, (V { 1, 2, 4, 8 }));

    // Products in place: the destination holds room for the result.
    a = { 1, 1, 0 };
    P::mul (a.data(), 1, V { 1, 1 }.data(), 1);
    EXPECT_EQ (a, (V { 1, 2, 1 }));
    a = { 1, 1, 0 };
    P::mul (a.data(), 1, a.data(), 1); // squaring with the source in the destination
    EXPECT_EQ (a, (V { 1, 2, 1 }));
    a = { 1, -2, 3 };
    P::mul (a.data(), 2, V { 3 }.data(), 0);
    EXPECT_EQ (a, (V { 3, -6, 9 }));
    V product { 2, -1, 0.5, 3, 0, 0, 0 };
    const V factor { -1, 4, 0.25, 1 };
    const V original = product;
    P::mul (product.data(), 3, factor.data(), 3);
    for (double x : { -1.5, -0.3, 0.7, 2.0 })
        EXPECT_NEAR (evaluate (product, x), evaluate (V (original.begin(), original.begin() + 4), x) * evaluate (factor, x),
                     1e-4)
            << x;

    // Composition: x^2 after 1 + x, and a cubic after a quadratic checked by evaluation.
    a = { 0, 0, 1 };
    P::compose (a.data(), 2, V { 1, 1 }.data(), 1);
    EXPECT_EQ (a, (V { 1, 2, 1 }));
    const V outer { 1, -2, 0.5, 1 }, inner { 0.5, -1, 2 };
    V composed (7);
    std::copy (outer.begin(), outer.end(), composed.begin());
    P::compose (composed.data(), 3, inner.data(), 2);
    for (double x : { -1.1, 0.2, 0.9 })
        EXPECT_NEAR (evaluate (composed, x), evaluate (outer, evaluate (inner, x)), 1e-4) << x;

    a = { 1, 2, 3, 4 };
    P::reverse (a.data(), 3);
    EXPECT_EQ (a, (V { 4, 3, 2, 1 }));
    P::reverse (a.data(), 0);
    P::reverse (a.data(), -2);
    EXPECT_EQ (a, (V { 4, 3, 2, 1 }));

    a = { 1, 2, 3, 4 };
    P::derivative (a.data(), 3);
    EXPECT_EQ (a, (V { 2, 6, 12, 0 }));
    a = { 7 };
    P::derivative (a.data(), 0);
    EXPECT_EQ (a, (V { 0 }));
    a = { 2, 6, 12, 9 };
    P::integral (a.data(), 3); // of 2 + 6x + 12x^2, the fourth slot being room
    EXPECT_EQ (a, (V { 0, 2, 3, 4 }));
    a = { 7 };
    P::integral (a.data(), 0);
    EXPECT_EQ (a, (V { 0 }));
}
} // namespace

TEST (MathPolynomial, ArithmeticInBothPrecisions)
{
    expectArithmetic<float>();
    expectArithmetic<double>();
}

TEST (MathPolynomial, FromRoots)
{
    std::vector<double> re (3, -9), im (3, -9);
    const float realPair[] = { 1, 0, -1, 0 };
    math_poly_from_roots_d (re.data(), im.data(), realPair, 2);
    EXPECT_EQ (re, (std::vector<double> { -1, 0, 1 }));
    EXPECT_EQ (im, (std::vector<double> { 0, 0, 0 }));

    math_poly_from_roots_d (re.data(), im.data(), realPair, 0);
    EXPECT_EQ (re[0], 1.0);
    EXPECT_EQ (im[0], 0.0);

    // A conjugate pair and a real root: (x^2 - 2x + 5)(x - 3) = x^3 - 5x^2 + 11x - 15.
    const float roots[] = { 1, 2, 1, -2, 3, 0 };
    std::vector<double> r (4), i (4);
    math_poly_from_roots_d (r.data(), i.data(), roots, 3);
    const double expected[] = { -15, 11, -5, 1 };
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR (r[(size_t) k], expected[k], 1e-12) << k;
        EXPECT_NEAR (i[(size_t) k], 0.0, 1e-12) << k;
    }
    // A lone complex root keeps its imaginary part: x - (2 + i).
    const float single[] = { 2, 1 };
    math_poly_from_roots_d (r.data(), i.data(), single, 1);
    EXPECT_EQ (r[0], -2.0);
    EXPECT_EQ (i[0], -1.0);
    EXPECT_EQ (r[1], 1.0);
    EXPECT_EQ (i[1], 0.0);
}

TEST (MathPolynomial, ChebyshevConversions)
{
    std::vector<double> t4 (5);
    math_cheb_poly_d (t4.data(), 4);
    EXPECT_EQ (t4, (std::vector<double> { 1, 0, -8, 0, 8 }));
    std::vector<double> t0 { 9 };
    math_cheb_poly_d (t0.data(), 0);
    EXPECT_EQ (t0[0], 1.0);
    std::vector<double> t7 (8);
    math_cheb_poly_d (t7.data(), 7);
    EXPECT_EQ (t7, (std::vector<double> { 0, -7, 0, 56, 0, -112, 0, 64 }));

    std::vector<double> c { 0, 0, 1 };
    math_cheb_to_poly_d (c.data(), 2);
    EXPECT_EQ (c, (std::vector<double> { -1, 0, 2 }));
    std::vector<double> p { 0, 0, 1 };
    math_poly_to_cheb_d (p.data(), 2);
    EXPECT_EQ (p, (std::vector<double> { 0.5, 0, 0.5 }));

    // The two conversions undo each other, and the series and the power form agree in value.
    std::vector<double> series { 0.3, -1.2, 0.8, 0.05, -0.4, 0.9, 0.01, -0.7, 0.2, 0.6, -0.3 };
    std::vector<double> power = series;
    math_cheb_to_poly_d (power.data(), 10);
    for (double x : { -1.0, -0.37, 0.0, 0.5, 0.93 })
    {
        double tPrev = 1, t = x, sum = series[0] + series[1] * x;
        for (size_t k = 2; k < series.size(); ++k)
        {
            const double next = 2 * x * t - tPrev;
            tPrev = t;
            t = next;
            sum += series[k] * t;
        }
        EXPECT_NEAR (evaluate (power, x), sum, 1e-12) << x;
    }
    math_poly_to_cheb_d (power.data(), 10);
    for (size_t k = 0; k < series.size(); ++k)
        EXPECT_NEAR (power[k], series[k], 1e-12) << k;
}

TEST (MathPolynomial, ChebyshevFit)
{
    // Samples of a cubic in t over [-1, 1]: the fit recovers its Chebyshev series (the samples are
    // interpolated linearly to the nodes, so only to the square of the spacing).
    const std::vector<double> cubic { 0.5, -1.0, 2.0, 0.75 };
    std::vector<double> expected = cubic;
    math_poly_to_cheb_d (expected.data(), 3);

    const int n = 4001;
    std::vector<float> y ((size_t) n);
    for (int i = 0; i < n; ++i)
        y[(size_t) i] = (float) evaluate (cubic, 2.0 * i / (n - 1) - 1);

    for (int m : { 3, 5 })
    {
        std::vector<double> coef ((size_t) m + 1, -9);
        const float error = math_cheb_fit_d (coef.data(), m, y.data(), n);
        EXPECT_LT (error, 1e-5f) << m;
        for (int j = 0; j <= m; ++j)
            EXPECT_NEAR (coef[(size_t) j], j <= 3 ? expected[(size_t) j] : 0.0, 1e-5) << "m = " << m << ", j = " << j;
    }

    // A fit of too low a degree reports its error: a line through samples of t^2 misses by about
    // half the samples' largest value.
    std::vector<float> square ((size_t) n);
    for (int i = 0; i < n; ++i)
        square[(size_t) i] = (float) std::pow (2.0 * i / (n - 1) - 1, 2);
    std::vector<double> line (2);
    EXPECT_NEAR (math_cheb_fit_d (line.data(), 1, square.data(), n), 0.5, 1e-3);

    // Fewer than two samples cannot be fitted: NaN coefficients and a NaN error.
    for (int count : { 0, 1 })
    {
        std::vector<double> coef (3, 0.0);
        EXPECT_TRUE (std::isnan (math_cheb_fit_d (coef.data(), 2, y.data(), count))) << count;
        for (double c : coef)
            EXPECT_TRUE (std::isnan (c)) << count;
    }
}
