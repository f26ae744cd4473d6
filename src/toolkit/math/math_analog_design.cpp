/*
 * Builds analog filter sections and carries them to the z-domain. A section list gives relative
 * frequencies and Qs, which the pre-warping functions turn into hertz in place or the band-pass
 * transform splits into twice as many sections; a prototype function makes s-domain coefficients
 * from one frequency and Q, and the bilinear transform turns those into digital ones. Warping must
 * come before the prototype, because the bilinear transform bends the frequency axis. The
 * functions share no state beyond constant tables, and callers own and size the arrays.
 */
#include "toolkit/math/math.h"
#include "toolkit/math/math_constants.h"

#include <cfloat>
#include <cmath>
#include <vector>

// The s-domain side of filter design: prototypes, cascade section lists, pre-warping and the
// bilinear transform. Frequencies are in hertz along the whole path, so a section pre-warped from
// f and transformed with k = fs lands on the digital frequency f.

namespace
{
using tkmath::twoPiFloat;
using tkmath::piFloat;
constexpr float ln10Float = 2.3025851f;
constexpr float halfLn2Float = 0.3465736f;
constexpr float tenthLn10Float = 0.23025851f; // ln(10)/10: decibels of power to nepers

struct Section
{
    float freq, q;
};

// Bessel cascades normalised for the same asymptote as the Butterworth ones, by order.
constexpr Section besselTable[10][5] = {
    { { 1.0f, 0.0f } },
    { { 1.2736f, 0.5773f } },
    { { 1.4524f, 0.691f }, { 1.327f, 0.0f } },
    { { 1.4192f, 0.5219f }, { 1.5912f, 0.8055f } },
    { { 1.5611f, 0.5635f }, { 1.7607f, 0.9165f }, { 1.5069f, 0.0f } },
    { { 1.606f, 0.5103f }, { 1.6913f, 0.6112f }, { 1.9071f, 1.0234f } },
    { { 1.7174f, 0.5324f }, { 1.8235f, 0.6608f }, { 2.0507f, 1.1262f }, { 1.6853f, 0.0f } },
    { { 1.7837f, 0.506f }, { 1.8376f, 0.5596f }, { 1.9591f, 0.7109f }, { 2.1953f, 1.2258f } },
    { { 1.8794f, 0.5197f }, { 1.9488f, 0.5894f }, { 2.0815f, 0.7606f }, { 2.3235f, 1.322f }, { 1.8575f, 0.0f } },
    { { 1.949f, 0.504f }, { 1.987f, 0.538f }, { 2.068f, 0.62f }, { 2.211f, 0.81f }, { 2.485f, 1.415f } },
};
constexpr int besselTableOrders = 10;

// 1/Q of a width argument: a Q when positive, otherwise minus a bandwidth in octaves.
float inverseQ (float q)
{
    // An octave bandwidth b maps to 2 sinh(b ln 2 / 2): q = -1 gives 0.707, the same as a Q of
    // 1.414. A q of 0 gives 0, which means no damping.
    return q > 0.0f ? 1.0f / q : 2.0f * std::sinh (-q * halfLn2Float);
}

float asinhFloat (float y)
{
    return std::log (std::sqrt (y * y + 1.0f) + y);
}

// Bilinear pre-warping of fc for the sample rate fs; fs <= 0 leaves fc as it is.
float prewarp (float fc, float fs)
{
    // fc must lie below fs / 2, where the tangent is still positive and finite. For fs = 48000 and
    // fc = 12000 the tangent is 1 and the result is 48000 / pi, about 15279 Hz.
    return fs > 0.0f ? std::tan (fc * piFloat / fs) * fs / piFloat : fc;
}

// p <- p (z + 1) over coefficients 0 .. degree, each adding its lower neighbour from the top down.
void timesZPlusOne (double* p, int degree)
{
    for (int m = degree; m >= 1; --m)
        p[m] += p[m - 1];
}

// n is the last index, not the number of elements.
void reverse (double* p, int n)
{
    for (int i = 0, j = n; i < j; ++i, --j)
    {
        const double t = p[i];
        p[i] = p[j];
        p[j] = t;
    }
}
} // namespace

void math_analog_first_order_f (float den[2], float num[2], float f, MathFilterType type, float gainDb)
{
    const float w = f * twoPiFloat;
    // The square root of the shelf's linear gain. The low shelf reaches (w c) / (w / c) = c^2 at
    // zero frequency and the high shelf c^2 far above f, so 6.02 dB gives c = 1.414 and a gain of
    // 2; both pass through c at f itself.
    const float c = std::exp (gainDb * ln10Float / 40.0f);
    float d0 = 1.0f, d1 = 1.0f, n0 = 1.0f, n1 = 1.0f;

    switch (type)
    {
        case lowpass:
            d0 = w, n0 = w, n1 = 0.0f;
            break;
        case highpass:
            d0 = w, n0 = 0.0f;
            break;
        case lowShelf:
            d0 = w / c, n0 = w * c;
            break;
        case highShelf:
            d0 = w * c, n0 = w * c, n1 = c * c;
            break;
        case allpass:
            d0 = w, n0 = -w;
            break;
        default:
            break;
    }

    den[0] = d0;
    den[1] = d1;
    num[0] = n0;
    num[1] = n1;
}

void math_analog_second_order_f (float den[3], float num[3], float f, float q, MathFilterType type, float gainDb)
{
    const float w = f * twoPiFloat;
    const float w2 = w * w;
    const float e = inverseQ (q);
    // Each case overwrites only what differs from 1, so s^2 keeps its unit coefficient unless set,
    // and an unlisted type leaves equal polynomials that cancel to a gain of 1.
    float n[3] = { 1.0f, 1.0f, 1.0f }, d[3] = { 1.0f, 1.0f, 1.0f };

    switch (type)
    {
        case lowpass:
            n[0] = w2, n[1] = 0.0f, n[2] = 0.0f;
            d[0] = w2, d[1] = e * w;
            break;
        case bandpass:
            n[0] = 0.0f, n[1] = e * w, n[2] = 0.0f;
            d[0] = w2, d[1] = e * w;
            break;
        case highpass:
            n[0] = 0.0f, n[1] = 0.0f;
            d[0] = w2, d[1] = e * w;
            break;
        case notch:
            n[0] = w2, n[1] = 0.0f;
            d[0] = w2, d[1] = e * w;
            break;
        case lowShelf:
        case highShelf:
        {
            // A^2 is the full shelf gain, so A = 10^(dB/40) and its root scales the damping terms.
            // The low shelf tends to A^2 at zero frequency and 1 at the top, the high shelf to 1
            // and A^2.
            const float rootA = std::exp (gainDb * ln10Float / 80.0f);
            const float A = rootA * rootA;
            if (type == lowShelf)
            {
                n[0] = A * w2, n[1] = rootA * e * w;
                d[0] = w2 / A, d[1] = e * w / rootA;
            }
            else
            {
                n[0] = A * w2, n[1] = A * rootA * e * w, n[2] = A * A;
                d[0] = A * w2, d[1] = rootA * e * w;
            }
            break;
        }
        case peak:
        {
            const float A = std::exp (gainDb * ln10Float / 40.0f);
            n[0] = w2, n[1] = A * e * w;
            d[0] = w2, d[1] = e * w / A;
            break;
        }
        case allpass:
            n[0] = w2, n[1] = -e * w;
            d[0] = w2, d[1] = e * w;
            break;
        default:
            break;
    }

    for (int i = 0; i < 3; ++i)
    {
        den[i] = d[i];
        num[i] = n[i];
    }
}

// Multiplying through by (z + 1)^n turns each s^j into (2k)^j (z - 1)^j (z + 1)^(n - j); the
// accumulators collect those in ascending powers of z and are reversed into powers of z^-1 at the
// end. T holds (2k)^j (z - 1)^j.
void math_bilinear_d (double* den_z, double* num_z, const float* den_s, const float* num_s, int n, float k)
{
    if (n < 0)
        return;

    // The upper entries must start at zero, since each multiplication by (z + 1) reads the
    // coefficient one degree above the current polynomial.
    for (int m = 0; m <= n; ++m)
        den_z[m] = num_z[m] = 0.0;
    den_z[0] = den_s[0];
    num_z[0] = num_s[0];

    const double twoK = 2.0 * (double) k;
    std::vector<double> term ((size_t) n + 1, 0.0);
    term[0] = 1.0;

    // After step j both accumulators hold the terms up to s^j over the common factor (z + 1)^j.
    // With k = 1, den_s = (2, 1) and num_s = (2, 0), the denominator goes from 2 to 2 + 2z, then
    // to 4z, and the numerator to 2 + 2z; the result is (0.5 + 0.5 z^-1) / 1.
    for (int j = 1; j <= n; ++j)
    {
        timesZPlusOne (num_z, j);
        timesZPlusOne (den_z, j);

        // Multiplies term by 2k (z - 1) in place. Going from the top down reads each lower
        // neighbour before it changes, so term[0] has to come last.
        for (int m = j; m >= 1; --m)
            term[(size_t) m] = twoK * (term[(size_t) m - 1] - term[(size_t) m]);
        term[0] = -twoK * term[0];

        for (int m = 0; m <= j; ++m)
        {
            num_z[m] += (double) num_s[j] * term[(size_t) m];
            den_z[m] += (double) den_s[j] * term[(size_t) m];
        }
    }

    reverse (num_z, n);
    reverse (den_z, n);

    // den_z[0] is now the sum of den_s[j] (2k)^j, which must not be zero.
    const double scale = 1.0 / den_z[0];
    for (int m = 0; m <= n; ++m)
    {
        num_z[m] *= scale;
        den_z[m] *= scale;
    }
}

void math_butterworth_sections_f (float* freq, float* q, int order)
{
    if (order < 1)
        return;

    // Pole pairs sit at half steps for an even order and whole steps for an odd one, whose real
    // pole takes step 0. The angles stay below pi / 2, so the Qs are positive and rise with k:
    // order 4 gives 0.541 and 1.307.
    float phase = 0.5f;
    if (order % 2 == 1)
    {
        freq[(order - 1) / 2] = 1.0f;
        q[(order - 1) / 2] = 0.0f;
        phase = 1.0f;
    }
    const float step = piFloat / (float) order;
    for (int k = 0; k < order / 2; ++k)
    {
        freq[k] = 1.0f;
        q[k] = 0.5f / std::cos (step * ((float) k + phase));
    }
}

void math_bessel_sections_f (float* freq, float* q, int order)
{
    if (order < 1)
        return;

    const int row = order <= besselTableOrders ? order : besselTableOrders;
    const int tableSections = (row + 1) / 2;
    for (int k = 0; k < tableSections; ++k)
    {
        freq[k] = besselTable[row - 1][k].freq;
        q[k] = besselTable[row - 1][k].q;
    }
    // Order 12 uses the five order-10 sections and fills index 5.
    for (int k = tableSections; k <= (order - 1) / 2; ++k)
    {
        freq[k] = FLT_MAX;
        q[k] = 0.0f;
    }
}

void math_chebyshev1_sections_f (float* freq, float* q, float rippleDb, int order)
{
    if (order < 1)
        return;

    const float r = std::fabs (rippleDb);
    // Ripple in decibels becomes epsilon = sqrt(10^(r/10) - 1), about 1 at 3.01 dB. The sign of
    // the ripple is ignored, but it must not be zero, because epsilon is a divisor next.
    const float epsilon = std::sqrt (std::exp (r * tenthLn10Float) - 1.0f);
    const float v = asinhFloat (1.0f / epsilon) / (float) order;
    const float sh = std::sinh (v), ch = std::cosh (v);

    float phase = 0.5f;
    if (order % 2 == 1)
    {
        freq[(order - 1) / 2] = sh;
        q[(order - 1) / 2] = 0.0f;
        phase = 1.0f;
    }
    const float step = piFloat / (float) order;
    for (int k = 0; k < order / 2; ++k)
    {
        const float u = std::cos (step * ((float) k + phase));
        // The pole has real part -u sh and squared magnitude ch^2 - u^2, so Q is the magnitude
        // over 2 u sh. Order 2 at 3.01 dB gives a factor of 0.841 and a Q of 1.307.
        const float factor = std::sqrt (ch * ch - u * u);
        freq[k] = factor;
        q[k] = factor * 0.5f / (u * sh);
    }
}

float math_prewarp_scale_f (float* freq, float fc, int count, float fs)
{
    const float warped = prewarp (fc, fs);
    for (int i = 0; i < count; ++i)
        freq[i] = freq[i] * warped;
    return warped;
}

float math_prewarp_invert_f (float* freq, float fc, int count, float fs)
{
    const float warped = prewarp (fc, fs);
    for (int i = 0; i < count; ++i)
        freq[i] = warped / freq[i];
    return warped;
}

// Working from the last section down lets every section's two slots overwrite entries that have
// already been read.
void math_lowpass_to_bandpass_f (float* freq, float* q, float* gain, float fc, float bw, int count, float fs)
{
    if (count <= 0)
        return;

    float width = bw, centre = fc;
    if (fs > 0.0f)
    {
        // The band edges differ by bw and have fc as their geometric mean: fc = 1000 and bw = 1500
        // give 2000 and 500. Each edge is warped by itself, and width and centre are rebuilt from
        // the results.
        const float root = std::sqrt (bw * bw + 4.0f * fc * fc);
        const float high = (root + bw) / 2.0f, low = (root - bw) / 2.0f;
        const float tanHigh = std::tan (piFloat * high / fs), tanLow = std::tan (piFloat * low / fs);
        width = (tanHigh - tanLow) * fs / piFloat;
        centre = std::sqrt (tanHigh * tanLow) * fs / piFloat;
    }

    const float E = 4.0f * centre * centre;
    for (int k = count - 1; k >= 0; --k)
    {
        const float w = freq[k], Q = q[k];
        const int lower = 2 * k, upper = 2 * k + 1;
        // A first-order section becomes a single band-pass, so the upper slot is filled with Q 0
        // and gain 1. This branch also keeps Q at 0.5 or more below, which makes G and o - E
        // non-negative in exact arithmetic.
        if (Q < 0.5f)
        {
            freq[lower] = freq[upper] = centre;
            q[lower] = centre / (width * w);
            q[upper] = 0.0f;
            gain[lower] = gain[upper] = 1.0f;
            continue;
        }

        // The transform gives two pole pairs of equal Q whose frequencies multiply to centre^2.
        // Their sum r and difference t follow from a quadratic in r^2, of which o is the larger
        // root. With centre, width and w at 1 and Q = 0.7071, r is 2.136 and t 0.749, giving
        // frequencies 0.693 and 1.443.
        const float c = width * w;
        const float m = E + c * c;
        const float G = m * m - E * c * c / (Q * Q);
        const float o = (std::sqrt (G) + m) / 2.0f;
        const float r = std::sqrt (o), t = std::sqrt (o - E);
        freq[lower] = (r - t) / 2.0f;
        freq[upper] = (r + t) / 2.0f;
        q[lower] = q[upper] = r * Q / c;
        // Makes up for two band-passes of unit peak gain, so that the pair together keeps the
        // level of the low-pass section.
        gain[lower] = gain[upper] = r * Q / centre;
    }
}
