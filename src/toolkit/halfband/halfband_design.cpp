#include "toolkit/halfband/halfband.h"
#include "toolkit/math/math_constants.h"

#include <climits>
#include <cmath>
#include <cstdint>

// The classical elliptic half-band design: modulus and nome from the transition width, each
// section coefficient from two theta series in the nome.

namespace
{
using tkmath::pi;
constexpr double seriesFloor = 1e-100;
// Only a nome of 1 or more, which no transition width gives, keeps the terms from falling below
// the floor; the series then ends here instead of running forever.
constexpr int64_t maxSeriesTerms = 100000;

// q^exponent by repeated squaring, so that every coefficient sees the same rounding of its powers.
double integerPower (double base, int64_t exponent)
{
    double result = 1.0;
    while (exponent > 0)
    {
        if ((exponent & 1) != 0)
            result *= base;
        base *= base;
        exponent >>= 1;
    }
    return result;
}

bool seriesEnds (double term) { return ! (std::fabs (term) > seriesFloor); }

// The unrounded order n = ceil(ln(d^2 / 16) / ln q) as an int. A NaN (no usable width) counts as
// 0 and a value beyond the int range saturates, so that n | 1 and n >> 1 stay defined.
int unroundedOrder (double A, double q)
{
    const double g = std::pow (10.0, -A / 10.0);
    const double d = g / (1.0 - g);
    const double n = std::ceil (std::log (d * d * 0.0625) / std::log (q));

    if (std::isnan (n))
        return 0;
    if (n >= (double) (INT_MAX - 1))
        return INT_MAX - 1;
    if (n <= (double) INT_MIN)
        return INT_MIN;
    return (int) n;
}

double nomeOf (double t)
{
    double k = 0.0, q = 0.0;
    halfband_transition_params_d (&k, &q, t);
    return q;
}

void designInto (double* coefs, int count, double k, double q)
{
    const int order = 2 * count + 1;
    for (int i = 0; i < count; ++i)
        coefs[i] = halfband_coef_d (i, k, q, order);
}
} // namespace

void halfband_transition_params_d (double* kOut, double* qOut, double t)
{
    const double root = std::tan ((1.0 - 2.0 * t) * pi / 4.0);
    const double k = root * root;
    const double r = std::pow (1.0 - k * k, 0.25);
    const double q0 = 0.5 * (1.0 - r) / (1.0 + r);
    const double q0Squared = q0 * q0;
    const double q04 = q0Squared * q0Squared;

    *kOut = k;
    *qOut = (((150.0 * q04 + 15.0) * q04 + 2.0) * q04 + 1.0) * q0;
}

int halfband_coef_count_d (double A, double t)
{
    const int n = unroundedOrder (A, nomeOf (t));
    return n >= 2 ? n >> 1 : 1;
}

int halfband_order_d (double A, double q)
{
    const int n = unroundedOrder (A, q);
    return n >= 2 ? n | 1 : 3;
}

double halfband_attenuation_d (int count, double t)
{
    return halfband_attenuation_q_d (nomeOf (t), 2 * count + 1);
}

double halfband_attenuation_q_d (double q, int order)
{
    const double x = std::exp (std::log (q) * order * 0.5);
    return -10.0 * std::log10 (4.0 * x / (1.0 + 4.0 * x));
}

double halfband_theta_num_d (double q, int order, int m)
{
    double sum = 0.0;
    for (int64_t j = 0; j < maxSeriesTerms; ++j)
    {
        const double sign = (j & 1) != 0 ? -1.0 : 1.0;
        const double angle = (double) ((2 * j + 1) * (int64_t) m) * pi / order;
        const double term = sign * integerPower (q, j * (j + 1)) * std::sin (angle);
        sum += term;
        if (seriesEnds (term))
            break;
    }
    return sum;
}

double halfband_theta_den_d (double q, int order, int m)
{
    double sum = 0.0;
    for (int64_t j = 1; j <= maxSeriesTerms; ++j)
    {
        const double sign = (j & 1) != 0 ? -1.0 : 1.0;
        const double angle = (double) (2 * (int64_t) m * j) * pi / order;
        const double term = sign * integerPower (q, j * j) * std::cos (angle);
        sum += term;
        if (seriesEnds (term))
            break;
    }
    return sum;
}

double halfband_coef_d (int index, double k, double q, int order)
{
    const int m = index + 1;
    const double num = halfband_theta_num_d (q, order, m);
    const double den = halfband_theta_den_d (q, order, m);
    const double w = std::pow (q, 0.25) * num / (den + 0.5);
    const double w2 = w * w;
    const double x = std::sqrt ((1.0 - w2 * k) * (1.0 - w2 / k)) / (w2 + 1.0);
    return (1.0 - x) / (1.0 + x);
}

int halfband_design_d (double* coefs, double A, double t)
{
    double k = 0.0, q = 0.0;
    halfband_transition_params_d (&k, &q, t);
    const int order = halfband_order_d (A, q);
    const int count = (order - 1) / 2;
    designInto (coefs, count, k, q);
    return count;
}

void halfband_design_count_d (double* coefs, int count, double t)
{
    double k = 0.0, q = 0.0;
    halfband_transition_params_d (&k, &q, t);
    designInto (coefs, count, k, q);
}
