#include "toolkit/math/math.h"
#include "toolkit/math/math_constants.h"
#include "toolkit/math/math_bessel_tables.h"
#include "toolkit/math/math_horner.h"

#include <cmath>

using tkmath::hornerHighestFirst;

namespace
{
constexpr double seriesEnd = 1.0;
constexpr double smallEnd = 8.5;
constexpr double middleEnd = 12.5;
constexpr double asymptoticScale = 24.0;
using tkmath::quarterPi;
constexpr int modulusTerms = 7;

// Below 1, the power series in y = x^2 (J1 as |x| times its series), highest power first.
constexpr double j0Series[] = { -2.3655394e-12, 4.70889868e-10, -6.78167892231e-08, 6.7816840038636e-06,
                                -0.0004340277777716935, 0.01562499999999924, -0.24999999999999997, 1.0 };
constexpr double j1Series[] = { -1.4810349e-13, 3.363594618e-11, -5.65140051697e-09, 6.7816840144764e-07,
                                -5.425347222188379e-05, 0.0026041666666666245, -0.0625, 0.5 };

// Stored highest power first, modulus terms then phase terms.
template <size_t count>
double hornerPart (const double (&row)[count], size_t first, size_t end, double t)
{
    double y = row[first];
    for (size_t i = first + 1; i < end; ++i)
        y = y * t + row[i];
    return y;
}

struct Tables
{
    const double (&series)[8];
    const double (&small)[5][13];
    const double (&middle)[5][14];
    const double (&asymptotic)[4][13];
};

const Tables j0Tables { j0Series, tkmath::besselJ0Small, tkmath::besselJ0Middle, tkmath::besselJ0Asymptotic };
const Tables j1Tables { j1Series, tkmath::besselJ1Small, tkmath::besselJ1Middle, tkmath::besselJ1Asymptotic };

// J0(a) or J1(a) for a = |x| >= 0; order 1 multiplies the two small-argument forms by a and takes
// the sine of the asymptotic phase.
double besselOfMagnitude (double a, double xSquared, const Tables& tables, bool firstOrder)
{
    if (std::isnan (a))
        return a;

    const double scale = firstOrder ? a : 1.0;
    if (a < seriesEnd)
        return scale * hornerHighestFirst (tables.series, xSquared);
    if (a < smallEnd)
    {
        const double y = xSquared / 16.0;
        const int k = (int) y;
        return scale * hornerHighestFirst (tables.small[k], y - k - 0.5);
    }
    if (a < middleEnd)
    {
        const int k = (int) a;
        return hornerHighestFirst (tables.middle[k - 8], a - k - 0.5);
    }

    const double w = asymptoticScale / a;
    const double y = w * w;
    const auto& row = tables.asymptotic[(int) y];
    const double modulus = std::sqrt (w) * hornerPart (row, 0, modulusTerms, y);
    const double theta = hornerPart (row, modulusTerms, 13, y) * w - quarterPi + a;
    return modulus * (firstOrder ? std::sin (theta) : std::cos (theta));
}

// Start orders of the backward recurrence for orders 1 to 29 (entry 0 unused).
constexpr int millerStart[30] = { 0, 12, 12, 12, 14, 16, 18, 20, 20, 22, 24, 26, 28, 28, 30,
                                  30, 32, 34, 36, 36, 38, 38, 40, 40, 42, 42, 44, 46, 48, 48 };
constexpr double rescaleThreshold = 1e50;
constexpr double rescaleFactor = 9.999999999999999e-51;
constexpr double smallestNormalFloat = 1.1754943508222875e-38;

// In 64 bits: for orders near 2^31 the start order passes the 32-bit range.
int64_t startOrder (int64_t n)
{
    if (n < 30)
        return millerStart[n];
    return 2 * (n / 2 + (int64_t) std::sqrt ((float) n)) + 12;
}

// J_n(x) for n >= 2 and x <= n by Miller's backward recurrence, normalised with
// J0 + 2 (J2 + J4 + ...) = 1.
double besselBackward (double x, int64_t n)
{
    const int64_t m = startOrder (n);
    double above = 0.0, current = 1.0; // f(j + 1), f(j) with j = m
    double sum = 0.0, answer = 0.0;
    bool answered = false;
    for (int64_t j = m; j >= 2; j -= 2)
    {
        const double lower = 2.0 * (double) j / x * current - above;        // f(j - 1)
        const double lowest = 2.0 * (double) (j - 1) / x * lower - current; // f(j - 2)
        sum += lowest;
        above = lower;
        current = lowest;
        if (std::fabs (current) > rescaleThreshold)
        {
            current *= rescaleFactor;
            above *= rescaleFactor;
            sum *= rescaleFactor;
            answer *= rescaleFactor;
        }
        if (! answered && (j - 2 == n || j - 1 == n))
        {
            answer = j - 2 == n ? current : above;
            answered = true;
        }
    }
    return answer / (2.0 * sum - current);
}
} // namespace

double math_bessel_j0_d (double x)
{
    return besselOfMagnitude (std::fabs (x), x * x, j0Tables, false);
}

double math_bessel_j1_d (double x)
{
    const double value = besselOfMagnitude (std::fabs (x), x * x, j1Tables, true);
    return x < 0.0 ? -value : value;
}

// J_n(-x) = (-1)^n J_n(x): the recurrences run on |x| and the parity restores the sign. (Choosing
// the direction by the signed x would send a negative x with |x| > n into the backward recurrence,
// whose start order is sized for |x| <= n, and return a wrong value.)
float math_bessel_jn_f (float xIn, int32_t order)
{
    const double x = xIn;
    if (order == 0)
        return (float) math_bessel_j0_d (x);

    // (-1)^n J_n = J_-n; the order's magnitude is taken in 64 bits so that INT32_MIN has one.
    const int64_t magnitude = order < 0 ? -(int64_t) order : order;
    const bool odd = (magnitude & 1) != 0;
    const double sign = ((order < 0) != (x < 0.0)) && odd ? -1.0 : 1.0;
    const double a = std::fabs (x);
    if (magnitude == 1)
        return (float) (sign * math_bessel_j1_d (a));

    if (a > (double) magnitude)
    {
        const double step = 2.0 / a;
        double factor = 0.0, previous = math_bessel_j0_d (a), current = math_bessel_j1_d (a);
        for (int64_t k = 1; k < magnitude; ++k)
        {
            factor += step;
            const double next = factor * current - previous;
            previous = current;
            current = next;
        }
        return (float) (sign * current);
    }

    if (a < smallestNormalFloat)
        return 0.0f;
    return (float) (sign * besselBackward (a, magnitude));
}
