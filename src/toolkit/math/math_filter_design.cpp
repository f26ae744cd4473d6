/*
 * Turns a filter type, a frequency as a fraction of the sample rate, and a gain in decibels into
 * normalised filter coefficients. The first-order design works in float and fills a and b
 * directly. The biquad design works in double: it converts q to a bandwidth, corrects that for the
 * band types, derives alpha from it, and passes alpha and the cosine to rawBiquad. It then divides
 * the raw coefficients by a0. In both designs b holds the numerator, a the denominator with a[0] =
 * 1, and an unlisted type passes the signal through unchanged.
 */
#include "toolkit/math/math.h"
#include "toolkit/math/math_constants.h"

#include <cmath>

// Closed-form first-order and biquad designs. The constants are the ones the designs have always
// been computed with (float pi for the first-order forms, ln 10 and ln 2 in the precision of each
// formula), so that coefficients come out the same on every build.

namespace
{
using tkmath::piFloat;
constexpr float ln10Float = 2.3025851f;
using tkmath::twoPi;
constexpr double ln10 = 2.302585092994046;
constexpr double halfLn2 = 0.34657359027997264;
constexpr float twoOverLn2Float = 2.8853900f;
// The band types' bandwidth shrinks under the bilinear transform; this term undoes that.
constexpr double bandwidthWarp = 0.03225;

struct Biquad
{
    double b0, b1, b2, a0, a1, a2;
};

// Octaves between the -3 dB points of a band of quality q (q > 0), or -q itself.
double octaves (float q)
{
    if (q > 0.0f)
    {
        // The logarithm is asinh (h) written out. For q = 1, h = 0.5 and the result is about 1.39
        // octaves. A negative q is already a bandwidth: -2 means two octaves.
        const float h = 0.5f / q;
        return (double) (std::log (std::sqrt (h * h + 1.0f) + h) * twoOverLn2Float);
    }
    return -(double) q;
}

bool hasBandwidthCorrection (MathFilterType type)
{
    return type == bandpass || type == notch || type == peak || type == allpass;
}

Biquad shelf (MathFilterType type, double c, double alpha, float gainDb)
{
    // A is 10^(gainDb / 40), and the shelf's full gain is A squared: at 20 dB, A is about 3.16 and
    // the gain 10. beta needs the square root of A, hence the divisor 80.
    const double rootA = std::exp ((double) gainDb * ln10 / 80.0);
    const double A = rootA * rootA;
    const double beta = 2.0 * rootA * alpha;
    if (type == lowShelf)
        return { A * ((A + 1.0) - (A - 1.0) * c + beta),
                 2.0 * A * ((A - 1.0) - (A + 1.0) * c),
                 A * ((A + 1.0) - (A - 1.0) * c - beta),
                 (A + 1.0) + (A - 1.0) * c + beta,
                 -2.0 * ((A - 1.0) + (A + 1.0) * c),
                 (A + 1.0) + (A - 1.0) * c - beta };
    // The low shelf mirrored in frequency: c changes sign throughout, and so do the two middle
    // coefficients.
    return { A * ((A + 1.0) + (A - 1.0) * c + beta),
             -2.0 * A * ((A - 1.0) + (A + 1.0) * c),
             A * ((A + 1.0) + (A - 1.0) * c - beta),
             (A + 1.0) - (A - 1.0) * c + beta,
             2.0 * ((A - 1.0) - (A + 1.0) * c),
             (A + 1.0) - (A - 1.0) * c - beta };
}

Biquad rawBiquad (MathFilterType type, double c, double alpha, float gainDb)
{
    switch (type)
    {
        case lowpass:
            return { (1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha };
        case bandpass:
            // Scaling the numerator by alpha makes the gain exactly 1 at the centre frequency,
            // whatever the bandwidth.
            return { alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * c, 1.0 - alpha };
        case highpass:
            return { (1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha };
        case notch:
            return { 1.0, -2.0 * c, 1.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha };
        case lowShelf:
        case highShelf:
            return shelf (type, c, alpha, gainDb);
        case peak:
        {
            // The gain at the centre is A squared. Negating gainDb turns A into 1 / A, which swaps
            // numerator and denominator, so a cut exactly undoes the equal boost.
            const double A = std::exp ((double) gainDb * ln10 / 40.0);
            return { 1.0 + alpha * A, -2.0 * c, 1.0 - alpha * A, 1.0 + alpha / A, -2.0 * c, 1.0 - alpha / A };
        }
        case allpass:
            // The numerator is the denominator in reverse order, which keeps the magnitude at 1
            // and changes the phase alone.
            return { 1.0 - alpha, -2.0 * c, 1.0 + alpha, 1.0 + alpha, -2.0 * c, 1.0 - alpha };
        default:
            return { 1.0, 0.0, 0.0, 1.0, 0.0, 0.0 };
    }
}
} // namespace

void math_onepole_design_f (float a[2], float b[2], float f, MathFilterType type, float gainDb)
{
    const float w = piFloat * f;
    const float s = std::sin (w), c = std::cos (w);
    float a1 = 0.0f, b0 = 1.0f, b1 = 0.0f;

    switch (type)
    {
        case lowpass:
        {
            // With f = 0.25, s equals c, so g = 1, a1 = 0 and b0 = b1 = 0.5. The gain at zero
            // frequency, (b0 + b1) / (1 + a1), is g / g = 1.
            const float g = 2.0f * s / (s + c);
            a1 = g - 1.0f;
            b0 = b1 = g / 2.0f;
            break;
        }
        case highpass:
        {
            const float g = 2.0f * s / (s + c);
            a1 = g - 1.0f;
            b0 = 1.0f - g / 2.0f;
            // Opposite coefficients cancel a constant input; at half the sample rate the gain is
            // 1.
            b1 = -b0;
            break;
        }
        case allpass:
            a1 = b0 = 2.0f * s / (s + c) - 1.0f;
            b1 = 1.0f;
            break;
        case lowShelf:
        {
            const float A = std::exp (gainDb * ln10Float / 40.0f);
            // Dividing by A here, and multiplying in the high shelf, places the corner so that
            // boost and cut of equal size are inverses. The shelf gain is A squared, and the far
            // end of the spectrum keeps gain 1.
            const float k = std::tan (w) / A;
            const float h = 1.0f / (1.0f + k);
            a1 = (k - 1.0f) * h;
            b0 = (A * A * k + 1.0f) * h;
            b1 = (A * A * k - 1.0f) * h;
            break;
        }
        case highShelf:
        {
            const float A = std::exp (gainDb * ln10Float / 40.0f);
            const float k = std::tan (w) * A;
            const float h = 1.0f / (1.0f + k);
            a1 = (k - 1.0f) * h;
            b0 = (A * A + k) * h;
            b1 = (k - A * A) * h;
            break;
        }
        default:
            break;
    }

    a[0] = 1.0f;
    a[1] = a1;
    b[0] = b0;
    b[1] = b1;
}

void math_biquad_design_d (double a[3], double b[3], float f, float q, MathFilterType type, float gainDb)
{
    const double w0 = (double) f * twoPi;
    const double s = std::sin (w0), c = std::cos (w0);

    double bandwidth = octaves (q);
    // At low frequencies w0 / s is near 1 and the cubic term vanishes, so the bandwidth passes
    // almost unchanged. Towards half the sample rate w0 / s widens it, while the cubic term holds
    // the growth back.
    if (hasBandwidthCorrection (type))
        bandwidth = (w0 / s) / (bandwidthWarp * (w0 * w0 * w0) + 1.0 / bandwidth);
    // For an uncorrected type with q > 0, sinh undoes the asinh in octaves, leaving alpha = s /
    // (2q).
    const double alpha = s * std::sinh (halfLn2 * bandwidth);

    const Biquad raw = rawBiquad (type, c, alpha, gainDb);
    const double scale = 1.0 / raw.a0;
    a[0] = 1.0;
    a[1] = raw.a1 * scale;
    a[2] = raw.a2 * scale;
    b[0] = raw.b0 * scale;
    b[1] = raw.b1 * scale;
    b[2] = raw.b2 * scale;
}
