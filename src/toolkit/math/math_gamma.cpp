#include "toolkit/math/math.h"
#include "toolkit/math/math_horner.h"
#include "toolkit/math/math_log_gamma_tables.h"

#include <cmath>

using tkmath::hornerHighestFirst;

namespace
{
// ln Gamma in double: 1/Gamma(a) as a times a polynomial below 0.5, the fitted tables up to 8 and
// Stirling's series beyond.
constexpr double reciprocalEnd = 0.5;
constexpr double reciprocalRowSplit = 0.25;
constexpr double mappedEnd = 3.5;
constexpr double shiftedEnd = 8.0;
constexpr double reciprocalGamma[2][11] = {
    { 9.967270908702825e-05, -0.00019831672170162227, -0.0011708531534962581, 0.007220128109483195,
      -0.00962213009367803, -0.04219772092994235, 0.1665386106524361, -0.04200263501129018,
      -0.6558780715206193, 0.5772156649015352, 1.0 },
    { 4.67209725901142e-05, -6.812300803992063e-05, -0.0013253115907661008, 0.007335211781072028,
      -0.00968095666383936, -0.042176428118735405, 0.16653313644244427, -0.04200165481709275,
      -0.6558781879278274, 0.5772156731520919, 0.9999999997356523 },
};
constexpr double stirlingSeries[] = { -0.0016331235920050082, 0.0008364453370338596, -0.0005951894757572819,
                                      0.0007936505750541542, -0.0027777777773546303, 0.08333333333333309 };
constexpr double halfLogTwoPi = 0.9189385332046728;

// ln Gamma in float: Stirling's series from 6, below it a degree-8 polynomial per unit segment in
// the fraction r (lowest power first, segments side by side); segment 0 approximates ln Gamma(1 + r).
constexpr float floatStirlingStart = 6.0f;
constexpr float floatSegments[9][6] = {
    { 0.0f, 0.0f, 0.0f, 0.6931472f, 1.7917595f, 3.1780539f },
    { -0.5772111f, -0.5772111f, 0.42278436f, 0.9227843f, 1.2561177f, 1.5061177f },
    { 0.82231826f, 0.82231826f, 0.32246587f, 0.19746698f, 0.14191148f, 0.11066148f },
    { -0.39897147f, -0.39897147f, -0.06733931f, -0.02568503f, -0.01333989f, -0.008131611f },
    { 0.26062548f, 0.26062548f, 0.020509101f, 0.0049525285f, 0.0018690407f, 0.0008927663f },
    { -0.17357667f, -0.17357667f, -0.00715961f, -0.0011254792f, -0.00031145097f, -0.0001170131f },
    { 0.09641037f, 0.09641037f, 0.0024560848f, 0.000267735f, 5.5809793e-05f, 1.6707567e-05f },
    { -0.03595617f, -0.03595617f, -0.000665921f, -5.558844e-05f, -9.267953e-06f, -2.295997e-06f },
    { 0.0063612903f, 0.0063612903f, 9.659828e-05f, 6.807026e-06f, 9.796396e-07f, 2.132337e-07f },
};

// The incomplete integrals: series and continued-fraction budgets, stop rules and the tiny value
// that keeps Lentz's method away from division by zero (the smallest normal float times 1e-8).
constexpr int seriesPairBudget = 10000; // 20000 terms
constexpr double seriesTolerance = 2.5e-10;
constexpr int gammaFractionBudget = 2000;
constexpr int betaFractionBudget = 500;
constexpr double fractionTolerance = 1e-8;
constexpr double tiny = 1.1754943508222875e-46;
constexpr float failure = -1.0f;

// P(a, x) for x < a + 1 by its power series; false when the budget is spent.
bool gammaSeries (double a, double x, double g, double& result)
{
    double term = 1.0 / a, sum = term, n = a;
    for (int pair = 0; pair < seriesPairBudget; ++pair)
        for (int half = 0; half < 2; ++half)
        {
            n += 1.0;
            term = term * x / n;
            sum += term;
            if (sum * seriesTolerance > term)
            {
                result = std::exp (a * std::log (x) - x - g) * sum;
                return true;
            }
        }
    return false;
}

// 1 - P(a, x) by the continued fraction (modified Lentz); false without convergence.
bool gammaFraction (double a, double x, double g, double& result)
{
    double b = x + 1.0 - a, d = 1.0 / b, h = d, c = 1.0 / tiny;
    for (int i = 1; i <= gammaFractionBudget; ++i)
    {
        const double an = (a - i) * i;
        b += 2.0;
        d = 1.0 / (an * d + b + tiny);
        c = an / c + b + tiny;
        const double delta = d * c;
        h *= delta;
        if (std::fabs (delta - 1.0) < fractionTolerance)
        {
            result = 1.0 - std::exp (a * std::log (x) - x - g) * h;
            return true;
        }
    }
    return false;
}

// The continued fraction of I_y(p, q) (modified Lentz) without its front factor; false without
// convergence.
bool betaFraction (double y, double p, double q, double s, double& h)
{
    double c = 1.0, d = 1.0 / (1.0 - s * y / (p + 1.0) + tiny);
    h = d;
    for (int m = 1; m <= betaFractionBudget; ++m)
    {
        const double m2 = 2.0 * m;
        const double alpha = m * (q - m) * y / ((p - 1.0 + m2) * (p + m2));
        d = 1.0 / (1.0 + alpha * d + tiny);
        c = 1.0 + alpha / c + tiny;
        h = h * d * c;

        const double beta = (s + m) * (p + m) * y / ((p + 1.0 + m2) * (p + m2));
        d = 1.0 / (1.0 - beta * d + tiny);
        c = 1.0 - beta / c + tiny;
        const double delta = d * c;
        h *= delta;
        if (std::fabs (delta - 1.0) < fractionTolerance)
            return true;
    }
    return false;
}
} // namespace

double math_log_gamma_d (double x)
{
    const double a = std::fabs (x);
    if (a < reciprocalEnd)
    {
        const auto& row = reciprocalGamma[a < reciprocalRowSplit ? 0 : 1];
        return -std::log (a * hornerHighestFirst (row, a));
    }
    if (a < mappedEnd)
    {
        const double t = a - 4.5 / (a + 0.5);
        const double k = std::floor (t);
        return hornerHighestFirst (tkmath::logGammaMapped[(int) k + 4], t - k - 0.5);
    }
    if (a < shiftedEnd)
    {
        const int k = (int) a;
        return hornerHighestFirst (tkmath::logGammaShifted[k - 3], a - k - 0.5);
    }

    const double w = 1.0 / a;
    const double y = w * w;
    const double s = hornerHighestFirst (stirlingSeries, y) * w + halfLogTwoPi;
    return (a - 0.5) * std::log (a) - a + s;
}

float math_log_gamma_f (float x)
{
    const float a = std::fabs (x);
    if (a >= floatStirlingStart)
    {
        const float s = x * x;
        return (a - 0.5f) * std::log (a) - a + 0.9189385f + (0.083333336f * s - 0.0027777778f) / (s * a);
    }

    // Below 6, and for a NaN argument, which then stays NaN.
    const int k = a < floatStirlingStart ? (int) a : 0;
    const float r = a - (float) k;
    float p = floatSegments[8][k];
    for (int j = 7; j >= 0; --j)
        p = p * r + floatSegments[j][k];
    return k == 0 ? p - std::log (r) : p;
}

float math_incomplete_gamma_f (float aIn, float xIn)
{
    if (aIn <= 0.0f)
        return failure;
    if (xIn <= 0.0f)
        return 0.0f;

    const double a = aIn, x = xIn;
    const double g = math_log_gamma_d (a);
    double result = 0.0;
    const bool converged = x < a + 1.0 ? gammaSeries (a, x, g, result) : gammaFraction (a, x, g, result);
    return converged ? (float) result : failure;
}

float math_incomplete_beta_f (float xIn, float aIn, float bIn)
{
    if (aIn <= 0.0f || bIn <= 0.0f)
        return failure;
    if (xIn <= 0.0f)
        return 0.0f;
    if (xIn >= 1.0f)
        return 1.0f;

    const double x = xIn, a = aIn, b = bIn;
    const double s = a + b;

    // Work on the side where the continued fraction converges quickly.
    const bool mirrored = (s + 2.0) * x >= a + 1.0;
    const double y = mirrored ? 1.0 - x : x;
    const double p = mirrored ? b : a;
    const double q = mirrored ? a : b;
    const double base = mirrored ? 1.0 : 0.0;
    const double sign = mirrored ? -1.0 : 1.0;

    const double front = std::exp (p * std::log (y) + q * std::log (1.0 - y) + math_log_gamma_d (s)
                                   - math_log_gamma_d (p) - math_log_gamma_d (q));
    double h = 0.0;
    if (! betaFraction (y, p, q, s, h))
        return failure;
    return (float) (base + sign * front * h / p);
}
