#include "toolkit/vector/vector.h"
#include "toolkit/math/math_constants.h"
#include "toolkit/vector/win_bessel_i0_tables.h"

#include <cmath>
#include <limits>

// Symmetric windows with both end points: sample i sits at i/(n - 1) of the unit interval. Values
// are computed in double and rounded to float; only half of each window is computed.

namespace
{
using tkmath::twoPi;
using tkmath::pi;

// Cosine sums in Chebyshev form p(c), c = -cos(2 pi i/(n - 1)) from a phasor that starts at angle
// pi and turns by 2 pi/(n - 1) per sample. For even n the last step lands just past the middle and
// writes the middle pair again with the same value.
template <typename Polynomial>
void cosineSum (float* w, int n, double centre, Polynomial p)
{
    if (n <= 0)
        return;
    if (n == 1)
    {
        w[0] = (float) centre;
        return;
    }

    const double delta = twoPi / (n - 1);
    const double cd = std::cos (delta), sd = std::sin (delta);
    double c = -1.0, s = 0.0;
    for (int i = 0; i <= n / 2; ++i)
    {
        const float v = (float) p (c);
        w[i] = v;
        w[n - 1 - i] = v;
        const double turned = c * cd - s * sd;
        s = s * cd + c * sd;
        c = turned;
    }
}

template <typename Row>
double horner (const Row& coefficients, double x)
{
    double y = 0.0;
    for (const double coefficient : coefficients)
        y = y * x + coefficient;
    return y;
}

// Above this I0's value still fits a double while e^a alone would not: e^a is taken in halves.
constexpr double largestDirectExponent = 700.0;
} // namespace

void win_cosine2_f (float* w, int n, double a0, double a1)
{
    cosineSum (w, n, a0 + a1, [a0, a1] (double c) { return a1 * c + a0; });
}

void win_cosine4_f (float* w, int n, double a0, double a1, double a2, double a3)
{
    const double p3 = a3 * 4.0, p2 = a2 + a2, p1 = (-3.0 * a3) + a1, p0 = a0 - a2;
    cosineSum (w, n, a0 + a1 + a2 + a3, [=] (double c) { return ((p3 * c + p2) * c + p1) * c + p0; });
}

void win_hann_f (float* w, int n)
{
    win_cosine2_f (w, n, 0.5, 0.5);
}

void win_hamming_f (float* w, int n)
{
    win_cosine2_f (w, n, 0.53836, 0.46164);
}

void win_blackman_f (float* w, int n)
{
    win_cosine4_f (w, n, 0.42, 0.5, 0.08, 0.0);
}

void win_blackman_harris3_f (float* w, int n)
{
    win_cosine4_f (w, n, 0.42323, 0.49755, 0.07922, 0.0);
}

void win_blackman_harris4_f (float* w, int n)
{
    win_cosine4_f (w, n, 0.35875, 0.48829, 0.14128, 0.01168);
}

// The five-term cosine sum (0.2155625, 0.4159, 0.278, 0.0836, 0.0069375) in Chebyshev form.
void win_flattop_f (float* w, int n)
{
    cosineSum (w, n, 1.0, [] (double c) { return (((0.0555 * c + 0.3344) * c + 0.5005) * c + 0.1651) * c - 0.0555; });
}

void win_triangle_f (float* w, int n)
{
    if (n <= 0)
        return;
    if (n == 1)
    {
        w[0] = 1.0f;
        return;
    }

    const double step = 2.0 / (n - 1);
    double t = 0.0;
    for (int i = 0; i <= (n - 1) / 2; ++i)
    {
        w[i] = w[n - 1 - i] = (float) t;
        t += step;
    }
}

void win_sinc_f (float* w, int n, double b)
{
    if (n <= 0)
        return;
    if (n == 1)
    {
        w[0] = 1.0f;
        return;
    }

    // u runs from -pi b by repeated addition; sin u comes from a phasor turned by the same step.
    const double delta = twoPi * b / (n - 1);
    const double cd = std::cos (delta), sd = std::sin (delta);
    double u = -pi * b;
    double c = std::cos (u), s = std::sin (u);
    for (int i = 0; i < n / 2; ++i)
    {
        w[i] = w[n - 1 - i] = (float) (s / u);
        u += delta;
        const double turned = c * cd - s * sd;
        s = s * cd + c * sd;
        c = turned;
    }
    if (n % 2 == 1)
        w[(n - 1) / 2] = 1.0f;
}

// exp(-2 d^2/(n sigma)^2), built outwards from the middle by running products.
void win_gauss_f (float* w, int n, double sigma)
{
    if (n <= 0)
        return;

    const double nd = (double) n;
    const double q = (nd * sigma) * (nd * sigma);
    double b, a, r;
    if (n % 2 == 1)
    {
        b = 1.0;
        a = std::exp (-2.0 / q);
        r = a * a;
    }
    else
    {
        b = std::exp (-0.5 / q);
        a = b * b;
        a = a * a;
        a = a * a;
        r = a;
    }

    for (int k = 0, index = n / 2; index < n; ++k, ++index)
    {
        w[index] = (float) b;
        w[n - n / 2 - 1 - k] = (float) b;
        b = b * a;
        a = a * r;
    }
}

void win_kaiser_f (float* w, int n, double beta)
{
    if (n <= 0)
        return;
    if (n == 1)
    {
        w[0] = 1.0f;
        return;
    }

    const double g = 1.0 / win_bessel_i0_d (beta);
    const double step = 2.0 / (n - 1);
    double t = 0.0;
    for (int i = 0; i <= n / 2; ++i)
    {
        const double u = (2.0 - t) * t; // 1 - s^2 with s = t - 1
        w[i] = w[n - 1 - i] = (float) (win_bessel_i0_d (beta * std::sqrt (u)) * g);
        t += step;
    }
}

// Piecewise polynomials fitted per segment, accurate to about 1e-15 relative.
double win_bessel_i0_d (double x)
{
    const double a = std::fabs (x);
    if (std::isnan (a))
        return a;
    if (std::isinf (a))
        return std::numeric_limits<double>::infinity();

    if (a < 8.5)
    {
        const double t = x * x * 0.0625;
        return horner (tkvec::i0SmallArgument[(int) t], t);
    }
    if (a < 12.5)
    {
        const int k = (int) a;
        return horner (tkvec::i0MiddleArgument[k - 8], a - k);
    }

    const double v = 60.0 / a;
    const double q = std::sqrt (v) * horner (tkvec::i0LargeArgument[(int) v], v);
    if (a <= largestDirectExponent)
        return std::exp (a) * q;
    const double half = std::exp (0.5 * a);
    return half * (q * half);
}
