/*
 * Evaluates a numerator and a denominator polynomial at a list of frequencies and reports either
 * magnitude with unwrapped phase or group delay. The public functions check their counts, turn
 * frequencies into complex points and evaluate the polynomials on copies of those points. A
 * response then splits one complex quotient into its outputs, while a delay subtracts the real
 * parts of two ratios, one per polynomial.
 */
#include "toolkit/math/math.h"
#include "toolkit/math/math_constants.h"
#include "toolkit/vector/vector.h"

#include <cmath>
#include <vector>

// Rational transfer functions evaluated on the unit circle (digital, z^-1 = e^(-jw)) or on the
// imaginary axis (analog, s = jw), through the complex-vector operations: polynomial values by
// the quadratic-divisor recurrence, guarded reciprocals, float complex products.

namespace
{
using tkmath::twoPiFloat;

using Points = std::vector<ComplexFloat>;

bool refused (int n, int denDegree, int numDegree)
{
    return n <= 0 || denDegree < 0 || numDegree < 0;
}

Points unitCirclePoints (const float* freq, int n)
{
    Points w ((size_t) n);
    for (int k = 0; k < n; ++k)
    {
        const float omega = freq[k] * twoPiFloat;
        // The sine is negated because the point is z^-1 itself, so coefficient k multiplies its
        // k-th power directly; a frequency of 0.25 gives about (0, -1).
        w[(size_t) k] = { std::cos (omega), -std::sin (omega) };
    }
    return w;
}

// Writes the angular frequencies back into freq, as the analog forms promise.
Points imaginaryAxisPoints (float* freq, int n)
{
    Points s ((size_t) n);
    for (int k = 0; k < n; ++k)
    {
        freq[k] = freq[k] * twoPiFloat;
        s[(size_t) k] = { 0.0f, freq[k] };
    }
    return s;
}

Points valuesAt (const Points& points, const double* coef, int degree)
{
    // The evaluation overwrites its argument, so a copy keeps the points for the next polynomial.
    Points v = points;
    cvec_polyval_dcoef_f (v.data(), (int) v.size(), coef, degree);
    return v;
}

Points valuesAt (const Points& points, const float* coef, int degree)
{
    Points v = points;
    cvec_polyval_f (v.data(), (int) v.size(), coef, degree);
    return v;
}

// k p[k]: its polynomial at w = e^(-jw) is j dP/dw.
std::vector<double> delayWeighted (const double* coef, int degree)
{
    std::vector<double> q ((size_t) degree + 1);
    for (int k = 0; k <= degree; ++k)
        q[(size_t) k] = (double) k * coef[k];
    return q;
}

std::vector<float> derivative (const float* coef, int degree)
{
    // The top entry stays because the callers evaluate the result with the original degree.
    std::vector<float> q (coef, coef + degree + 1);
    math_poly_derivative_f (q.data(), degree);
    return q;
}

// Re(top / bottom) per point, through the guarded reciprocal; bottom is consumed.
std::vector<float> realRatio (const Points& top, Points& bottom)
{
    const int n = (int) bottom.size();
    cvec_recip_f (bottom.data(), n);
    cvec_mul_f (bottom.data(), top.data(), n);
    std::vector<float> re ((size_t) n);
    cvec_real_f (re.data(), bottom.data(), n);
    return re;
}

// den ends up holding the quotient that both outputs are read from. Unwrapping follows array
// order, so the true phase must move by less than pi between neighbouring frequencies or a turn is
// lost.
void magnitudeAndPhase (float* magnitude, float* phase, Points& den, const Points& num)
{
    const int n = (int) den.size();
    cvec_recip_f (den.data(), n);
    cvec_mul_f (den.data(), num.data(), n);
    cvec_abs_f (magnitude, den.data(), n);
    cvec_arg_f (phase, den.data(), n);
    vec_unwrap_phase_f (phase, n);
}
} // namespace

void vec_digital_response_f (float* magnitude, float* phase, const float* freq, int n, const double* den,
                             int denDegree, const double* num, int numDegree)
{
    if (refused (n, denDegree, numDegree))
        return;

    const Points w = unitCirclePoints (freq, n);
    Points d = valuesAt (w, den, denDegree);
    magnitudeAndPhase (magnitude, phase, d, valuesAt (w, num, numDegree));
}

// An accepted call scales freq in place, so passing the same array again multiplies it by 2 pi
// twice.
void vec_analog_response_f (float* magnitude, float* phase, float* freq, int n, const float* den, int denDegree,
                            const float* num, int numDegree)
{
    if (refused (n, denDegree, numDegree))
        return;

    const Points s = imaginaryAxisPoints (freq, n);
    Points d = valuesAt (s, den, denDegree);
    magnitudeAndPhase (magnitude, phase, d, valuesAt (s, num, numDegree));
}

// Delay is minus the phase slope, and for a polynomial P in e^(-jw) that is Re(weighted / P). The
// denominator's share is subtracted because its phase is. With num = [0, 1] and den = [1] the
// parts are 1 and 0, a delay of one sample.
void vec_digital_group_delay_f (float* delay, const float* freq, int n, const double* den, int denDegree,
                                const double* num, int numDegree)
{
    if (refused (n, denDegree, numDegree))
        return;

    const Points w = unitCirclePoints (freq, n);
    const auto denWeighted = delayWeighted (den, denDegree);
    const auto numWeighted = delayWeighted (num, numDegree);

    Points d = valuesAt (w, den, denDegree);
    Points nv = valuesAt (w, num, numDegree);
    const auto denPart = realRatio (valuesAt (w, denWeighted.data(), denDegree), d);
    const auto numPart = realRatio (valuesAt (w, numWeighted.data(), numDegree), nv);
    for (int k = 0; k < n; ++k)
        delay[k] = numPart[(size_t) k] - denPart[(size_t) k];
}

// Along s = jw the phase slope of P is Re(P'(s) / P(s)), with no minus sign, so the subtraction
// runs opposite to the digital form. For den = 1 + s and num = 1 at frequency 0 the result is 1 -
// 0 = 1.
void vec_analog_group_delay_f (float* delay, float* freq, int n, const float* den, int denDegree, const float* num,
                               int numDegree)
{
    if (refused (n, denDegree, numDegree))
        return;

    const Points s = imaginaryAxisPoints (freq, n);
    const auto denDerivative = derivative (den, denDegree);
    const auto numDerivative = derivative (num, numDegree);

    Points d = valuesAt (s, den, denDegree);
    Points nv = valuesAt (s, num, numDegree);
    const auto denPart = realRatio (valuesAt (s, denDerivative.data(), denDegree), d);
    const auto numPart = realRatio (valuesAt (s, numDerivative.data(), numDegree), nv);
    for (int k = 0; k < n; ++k)
        delay[k] = denPart[(size_t) k] - numPart[(size_t) k];
}
