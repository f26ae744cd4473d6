#include "dsp/HVXIIRFilter.h"

#include <cmath>

double HVXIIRFilter::tanApproximation (double x) noexcept
{
    const auto x2 = x * x;
    return x * (135135.0 + x2 * (-17325.0 + x2 * (378.0 - x2)))
         / (135135.0 + x2 * (-62370.0 + x2 * (3150.0 - 28.0 * x2)));
}

double HVXIIRFilter::cosApproximation (double w) noexcept
{
    const auto w2 = w * w;
    return (39251520.0 + w2 * (-18471600.0 + w2 * (1075032.0 - 14615.0 * w2)))
         / (39251520.0 + w2 * (1154160.0 + w2 * (16632.0 + 127.0 * w2)));
}

double HVXIIRFilter::sinApproximation (double w) noexcept
{
    const auto w2 = w * w;
    return w * (11511339840.0 + w2 * (-1640635920.0 + w2 * (52785432.0 - 479249.0 * w2)))
         / (11511339840.0 + w2 * (277920720.0 + w2 * (3177720.0 + 18361.0 * w2)));
}

namespace
{
using Coefficients = HVXIIRFilter::Coefficients;

// Low-pass, band-passes, notch and second-order all-pass share one denominator, computed from the
// reciprocal of the prewarped tangent.
void designFromReciprocal (Coefficients& r, int type, double c, double q) noexcept
{
    const auto cOverQ = c / q;
    const auto c2 = c * c;
    const auto m = 1.0 / (1.0 + cOverQ + c2);

    r.a1 = 2.0 * m * (1.0 - c2);
    r.a2 = m * (1.0 - cOverQ + c2);
    r.order = 2;

    switch (type)
    {
        case HVXIIRFilter::LowPass2:
            r.b0 = m;
            r.b1 = 2.0 * m;
            r.b2 = m;
            break;

        case HVXIIRFilter::BandPass:
            r.b0 = m * c;
            r.b1 = 0.0;
            r.b2 = -m * c;
            break;

        case HVXIIRFilter::Notch:
            r.b0 = m * (1.0 + c2);
            r.b1 = r.a1;
            r.b2 = r.b0;
            break;

        case HVXIIRFilter::BandPass0dB:
            r.b0 = m * c / q;
            r.b1 = 0.0;
            r.b2 = -m * c / q;
            break;

        case HVXIIRFilter::AllPass2:
        default:
            r.b0 = r.a2;
            r.b1 = r.a1;
            r.b2 = 1.0;
            break;
    }
}

void designHighPass2 (Coefficients& r, double k, double q) noexcept
{
    const auto k2 = k * k;
    const auto n = 1.0 / (1.0 + k / q + k2);

    r.b0 = n;
    r.b1 = -2.0 * n;
    r.b2 = n;
    r.a1 = 2.0 * n * (k2 - 1.0);
    r.a2 = n * (1.0 - k / q + k2);
    r.order = 2;
}

void designFirstOrder (Coefficients& r, int type, double k) noexcept
{
    const auto t = 1.0 / (k + 1.0);

    r.a1 = (k - 1.0) * t;
    r.a2 = 0.0;
    r.b2 = 0.0;
    r.order = 1;

    switch (type)
    {
        case HVXIIRFilter::LowPass1:
            r.b0 = k * t;
            r.b1 = k * t;
            break;

        case HVXIIRFilter::HighPass1:
            r.b0 = t;
            r.b1 = -t;
            break;

        case HVXIIRFilter::AllPass1:
        default:
            r.b0 = (k - 1.0) * t;
            r.b1 = t * (k + 1.0);
            break;
    }
}

// The peaking and shelving forms of the Audio EQ Cookbook.
void designPeakOrShelf (Coefficients& r, int type, double sampleRate, double frequency, double q,
                        double linearGain) noexcept
{
    const auto w = juce::MathConstants<double>::twoPi * std::max (frequency, 2.0) / sampleRate;
    const auto cosW = HVXIIRFilter::cosApproximation (w);
    const auto sinW = HVXIIRFilter::sinApproximation (w);

    // Written so that a NaN or negative gain also ends at the floor.
    const auto gain = linearGain > HVXIIRFilter::minimumDesignGain ? linearGain : HVXIIRFilter::minimumDesignGain;
    const auto a = std::sqrt (gain);
    const auto alpha = sinW / (2.0 * q);
    const auto beta = std::sqrt (a) * sinW / q;

    r.order = 2;

    switch (type)
    {
        case HVXIIRFilter::Peak:
        {
            const auto a0 = 1.0 + alpha / a;
            r.b0 = (1.0 + alpha * a) / a0;
            r.b1 = -2.0 * cosW / a0;
            r.a1 = r.b1;
            r.b2 = (1.0 - alpha * a) / a0;
            r.a2 = (1.0 - alpha / a) / a0;
            break;
        }

        case HVXIIRFilter::LowShelf:
        {
            const auto a0 = (a + 1.0) + (a - 1.0) * cosW + beta;
            r.b0 = a * ((a + 1.0) - (a - 1.0) * cosW + beta) / a0;
            r.b1 = 2.0 * a * ((a - 1.0) - (a + 1.0) * cosW) / a0;
            r.b2 = a * ((a + 1.0) - (a - 1.0) * cosW - beta) / a0;
            r.a1 = -2.0 * ((a - 1.0) + (a + 1.0) * cosW) / a0;
            r.a2 = ((a + 1.0) + (a - 1.0) * cosW - beta) / a0;
            break;
        }

        case HVXIIRFilter::HighShelf:
        default:
        {
            const auto a0 = (a + 1.0) - (a - 1.0) * cosW + beta;
            r.b0 = a * ((a + 1.0) + (a - 1.0) * cosW + beta) / a0;
            r.b1 = -2.0 * a * ((a - 1.0) + (a + 1.0) * cosW) / a0;
            r.b2 = a * ((a + 1.0) + (a - 1.0) * cosW - beta) / a0;
            r.a1 = 2.0 * ((a - 1.0) - (a + 1.0) * cosW) / a0;
            r.a2 = ((a + 1.0) - (a - 1.0) * cosW - beta) / a0;
            break;
        }
    }
}
} // namespace

void HVXIIRFilter::designCoefficients (Coefficients& record, int type, double sampleRate,
                                       double frequency, double q, double linearGain) noexcept
{
    switch (type)
    {
        case LowPass2:
        case BandPass:
        case Notch:
        case BandPass0dB:
        case AllPass2:
        {
            const auto x = juce::MathConstants<double>::pi * frequency / sampleRate;
            const auto x2 = x * x;
            // The tangent's rational form upside down.
            const auto c = (135135.0 + x2 * (-62370.0 + x2 * (3150.0 - 28.0 * x2)))
                         / (x * (135135.0 + x2 * (-17325.0 + x2 * (378.0 - x2))));
            designFromReciprocal (record, type, c, q);
            break;
        }

        case HighPass2:
            designHighPass2 (record, tanApproximation (juce::MathConstants<double>::pi * frequency / sampleRate), q);
            break;

        case LowPass1:
        case HighPass1:
        case AllPass1:
            designFirstOrder (record, type, tanApproximation (juce::MathConstants<double>::pi * frequency / sampleRate));
            break;

        case Peak:
        case LowShelf:
        case HighShelf:
            designPeakOrShelf (record, type, sampleRate, frequency, q, linearGain);
            break;

        default:
            break;
    }
}
