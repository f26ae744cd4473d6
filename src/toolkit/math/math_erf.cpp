/*
 * Evaluates the error function, its complement, the normal quantile and the inverse hyperbolic
 * functions. The first three pick a region or a reduced variable for the argument and run
 * hornerHighestFirst over coefficients fitted for it. Symmetry covers negative arguments of erf
 * and erfc and the quantile's upper tail. The float erf and erfc narrow the double results,
 * whereas the hyperbolic templates compute in their own type.
 */
#include "toolkit/math/math.h"
#include "toolkit/math/math_erf_tables.h"
#include "toolkit/math/math_horner.h"

#include <cfloat>
#include <cmath>

using tkmath::hornerHighestFirst;

namespace
{
constexpr double smallArgumentEnd = 2.2;
constexpr double tailEnd = 6.9;

// erfc's rational variable t = c / (|x| + c) and the degree-22 polynomial in t - 0.5, highest
// power first.
constexpr double erfcScale = 3.97886080735226;
constexpr double erfcPolynomial[] = {
    0.0012710976495261409,
    0.00011931402283834095,
    -0.003963850973605135,
    -0.0008707796353172959,
    0.007736725283135267,
    0.003833351262648873,
    -0.012722381378212275,
    -0.013382364453346007,
    0.016131532973325226,
    0.039097684558848406,
    0.002493672000535033,
    -0.0838864557023002,
    -0.11946395996432542,
    0.016620792496936737,
    0.35752427444953105,
    0.8052764087529106,
    1.1890298290927332,
    1.3704021768233816,
    1.313146538310231,
    1.0792551515585667,
    0.7743681991195386,
    0.49016508058531844,
    0.2753747415973768,
};

// The normal quantile's rational approximations: central region and tails.
constexpr double centralLow = 0.02425;
constexpr double centralHigh = 0.97575;
constexpr double centralNumerator[] = { -39.69683028665376, 220.9460984245205, -275.9285104469687,
                                        138.357751867269, -30.66479806614716, 2.506628277459239 };
constexpr double centralDenominator[] = { -54.47609879822406, 161.5858368580409, -155.6989798598866,
                                          66.80131188771972, -13.28068155288572, 1.0 };
constexpr double tailNumerator[] = { -0.007784894002430293, -0.3223964580411365, -2.400758277161838,
                                     -2.549732539343734, 4.374664141464968, 2.938163982698783 };
constexpr double tailDenominator[] = { 0.007784695709041462, 0.3224671290700398, 2.445134137142996,
                                       3.754408661907416, 1.0 };

template <typename T>
T asinhOf (T x)
{
    return std::log (x + std::sqrt (x * x + T (1)));
}

template <typename T>
T acoshOf (T x)
{
    // Between -1 and 1 the root's argument is negative and the result is NaN; x = 1 gives log (1)
    // = 0.
    return std::log (x + std::sqrt (x * x - T (1)));
}

template <typename T>
T atanhOf (T x)
{
    // At x = 1 or -1 the result is infinite; beyond them the quotient is negative and the
    // logarithm gives NaN.
    return T (0.5) * std::log ((T (1) + x) / (T (1) - x));
}

// A tail value erfc(a)^(1/16) raised back to erfc(a) by four squarings.
double toSixteenthPower (double q)
{
    // erfc falls from about 2e-3 at 2.2 to about 2e-22 at 6.9, but its sixteenth root only from
    // about 0.68 to 0.04, a range a short polynomial can follow.
    for (int i = 0; i < 4; ++i)
        q = q * q;
    return q;
}
} // namespace

float math_asinh_f (float x) { return asinhOf (x); }
double math_asinh_d (double x) { return asinhOf (x); }
float math_acosh_f (float x) { return acoshOf (x); }
double math_acosh_d (double x) { return acoshOf (x); }
float math_atanh_f (float x) { return atanhOf (x); }
double math_atanh_d (double x) { return atanhOf (x); }

double math_erf_d (double x)
{
    const double a = std::fabs (x);
    double value = 1.0; // also for a NaN argument, which fails both comparisons
    if (a < smallArgumentEnd)
    {
        const double s = a * a;
        // s stays below 2.2 squared = 4.84, so k is 0 to 4. For x = 1.5, s = 2.25 selects row 2 at
        // 0.25. The factor a keeps the function odd.
        const int k = (int) s;
        value = a * hornerHighestFirst (tkmath::erfSmallArgument[k], s - k);
    }
    else if (a < tailEnd)
    {
        const int k = (int) a;
        // Rows start at a = 2: 3.7 uses row 1 at 0.7. From tailEnd on, erfc is far below the
        // spacing of doubles near 1, so value stays 1.
        value = 1.0 - toSixteenthPower (hornerHighestFirst (tkmath::erfTail[k - 2], a - k));
    }
    return x < 0.0 ? -value : value;
}

float math_erf_f (float x)
{
    return (float) math_erf_d (x);
}

double math_erfc_d (double x)
{
    const double t = erfcScale / (std::fabs (x) + erfcScale);
    const double u = t - 0.5;
    // Computed directly rather than as 1 - erf, which would cancel to 0 once erf rounds to 1.
    const double r = t * hornerHighestFirst (erfcPolynomial, u) * std::exp (-x * x);
    return x < 0.0 ? 2.0 - r : r;
}

float math_erfc_f (float x)
{
    return (float) math_erfc_d (x);
}

float math_normal_quantile_f (float probability)
{
    const double p = probability;
    // The end points return finite limits and keep log (0) out of the tail formulas below.
    if (p <= 0.0)
        return -FLT_MAX;
    if (p >= 1.0)
        return FLT_MAX;

    if (p < centralLow)
    {
        const double q = std::sqrt (-2.0 * std::log (p));
        return (float) (hornerHighestFirst (tailNumerator, q) / hornerHighestFirst (tailDenominator, q));
    }
    if (p > centralHigh)
    {
        // Mirrors the lower tail through 1 - p and negates it: 0.99 gives q of about 3.03 and a
        // result of about 2.33.
        const double q = std::sqrt (-2.0 * std::log (1.0 - p));
        return (float) (-hornerHighestFirst (tailNumerator, q) / hornerHighestFirst (tailDenominator, q));
    }

    // The central region, which a NaN probability also reaches (and leaves as NaN).
    const double q = p - 0.5;
    const double r = q * q;
    // Odd in q, so a probability of 0.5 gives exactly 0.
    return (float) (q * hornerHighestFirst (centralNumerator, r) / hornerHighestFirst (centralDenominator, r));
}
