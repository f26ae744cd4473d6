#include "dsp/HVXIIRFilter.h"

#include <cmath>

#if defined (__SSE2__) || defined (_M_X64)
 #include <emmintrin.h>
 #define HVX_IIR_PAIR_SSE2 1
#else
 #define HVX_IIR_PAIR_SSE2 0
#endif

namespace
{
// Two doubles that go through the design side by side: the left and right channel of a section
// whose channels sit at different frequencies. Every operation is the same IEEE operation as on
// one double, so a pair design gives bit for bit what two single designs give, at about half the
// cost of the divisions.
struct Lanes
{
#if HVX_IIR_PAIR_SSE2
    __m128d v;

    Lanes (double x) noexcept : v (_mm_set1_pd (x)) {}
    Lanes (double first, double second) noexcept : v (_mm_set_pd (second, first)) {}
    explicit Lanes (__m128d x) noexcept : v (x) {}

    double first() const noexcept    { return _mm_cvtsd_f64 (v); }
    double second() const noexcept   { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }

    friend Lanes operator+ (Lanes a, Lanes b) noexcept  { return Lanes (_mm_add_pd (a.v, b.v)); }
    friend Lanes operator- (Lanes a, Lanes b) noexcept  { return Lanes (_mm_sub_pd (a.v, b.v)); }
    friend Lanes operator* (Lanes a, Lanes b) noexcept  { return Lanes (_mm_mul_pd (a.v, b.v)); }
    friend Lanes operator/ (Lanes a, Lanes b) noexcept  { return Lanes (_mm_div_pd (a.v, b.v)); }
    friend Lanes operator- (Lanes a) noexcept           { return Lanes (_mm_xor_pd (a.v, _mm_set1_pd (-0.0))); }
#else
    double a, b;

    Lanes (double x) noexcept : a (x), b (x) {}
    Lanes (double first, double second) noexcept : a (first), b (second) {}

    double first() const noexcept    { return a; }
    double second() const noexcept   { return b; }

    friend Lanes operator+ (Lanes x, Lanes y) noexcept  { return { x.a + y.a, x.b + y.b }; }
    friend Lanes operator- (Lanes x, Lanes y) noexcept  { return { x.a - y.a, x.b - y.b }; }
    friend Lanes operator* (Lanes x, Lanes y) noexcept  { return { x.a * y.a, x.b * y.b }; }
    friend Lanes operator/ (Lanes x, Lanes y) noexcept  { return { x.a / y.a, x.b / y.b }; }
    friend Lanes operator- (Lanes x) noexcept           { return { -x.a, -x.b }; }
#endif
};

// The lower limit of a design frequency or gain, per lane.
double atLeast (double x, double limit) noexcept { return x > limit ? x : limit; }
Lanes atLeast (Lanes x, double limit) noexcept { return { atLeast (x.first(), limit), atLeast (x.second(), limit) }; }

template <typename T>
struct Design
{
    T a1 { 0.0 }, a2 { 0.0 }, b1 { 0.0 }, b2 { 0.0 }, b0 { 1.0 };
    juce::int64 order = 0;
    bool valid = false;
};

template <typename T>
T tangent (T x) noexcept
{
    const auto x2 = x * x;
    return x * (135135.0 + x2 * (-17325.0 + x2 * (378.0 - x2)))
         / (135135.0 + x2 * (-62370.0 + x2 * (3150.0 - 28.0 * x2)));
}

template <typename T>
T cosine (T w) noexcept
{
    const auto w2 = w * w;
    return (39251520.0 + w2 * (-18471600.0 + w2 * (1075032.0 - 14615.0 * w2)))
         / (39251520.0 + w2 * (1154160.0 + w2 * (16632.0 + 127.0 * w2)));
}

template <typename T>
T sine (T w) noexcept
{
    const auto w2 = w * w;
    return w * (11511339840.0 + w2 * (-1640635920.0 + w2 * (52785432.0 - 479249.0 * w2)))
         / (11511339840.0 + w2 * (277920720.0 + w2 * (3177720.0 + 18361.0 * w2)));
}

// Low-pass, band-passes, notch and second-order all-pass share one denominator, computed from the
// reciprocal of the prewarped tangent.
template <typename T>
void designFromReciprocal (Design<T>& r, int type, T c, double q) noexcept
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

template <typename T>
void designHighPass2 (Design<T>& r, T k, double q) noexcept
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

template <typename T>
void designFirstOrder (Design<T>& r, int type, T k) noexcept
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
template <typename T>
void designPeakOrShelf (Design<T>& r, int type, double sampleRate, T frequency, double q, double linearGain) noexcept
{
    const auto w = juce::MathConstants<double>::twoPi * atLeast (frequency, 2.0) / sampleRate;
    const auto cosW = cosine (w);
    const auto sinW = sine (w);

    // Written so that a NaN or negative gain also ends at the floor.
    const auto a = std::sqrt (atLeast (linearGain, HVXIIRFilter::minimumDesignGain));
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

template <typename T>
Design<T> design (int type, double sampleRate, T frequency, double q, double linearGain) noexcept
{
    Design<T> r;
    r.valid = true;

    switch (type)
    {
        case HVXIIRFilter::LowPass2:
        case HVXIIRFilter::BandPass:
        case HVXIIRFilter::Notch:
        case HVXIIRFilter::BandPass0dB:
        case HVXIIRFilter::AllPass2:
        {
            const auto x = juce::MathConstants<double>::pi * frequency / sampleRate;
            const auto x2 = x * x;
            // The tangent's rational form upside down.
            const auto c = (135135.0 + x2 * (-62370.0 + x2 * (3150.0 - 28.0 * x2)))
                         / (x * (135135.0 + x2 * (-17325.0 + x2 * (378.0 - x2))));
            designFromReciprocal (r, type, c, q);
            break;
        }

        case HVXIIRFilter::HighPass2:
            designHighPass2 (r, tangent (juce::MathConstants<double>::pi * frequency / sampleRate), q);
            break;

        case HVXIIRFilter::LowPass1:
        case HVXIIRFilter::HighPass1:
        case HVXIIRFilter::AllPass1:
            designFirstOrder (r, type, tangent (juce::MathConstants<double>::pi * frequency / sampleRate));
            break;

        case HVXIIRFilter::Peak:
        case HVXIIRFilter::LowShelf:
        case HVXIIRFilter::HighShelf:
            designPeakOrShelf (r, type, sampleRate, frequency, q, linearGain);
            break;

        default:
            r.valid = false;
            break;
    }

    return r;
}

template <typename Extract>
void store (HVXIIRFilter::Coefficients& record, const Design<Lanes>& d, Extract lane) noexcept
{
    record.a1 = lane (d.a1);
    record.a2 = lane (d.a2);
    record.b1 = lane (d.b1);
    record.b2 = lane (d.b2);
    record.b0 = lane (d.b0);
    record.order = d.order;
}
} // namespace

double HVXIIRFilter::tanApproximation (double x) noexcept  { return tangent (x); }
double HVXIIRFilter::cosApproximation (double w) noexcept  { return cosine (w); }
double HVXIIRFilter::sinApproximation (double w) noexcept  { return sine (w); }

void HVXIIRFilter::designCoefficients (Coefficients& record, int type, double sampleRate,
                                       double frequency, double q, double linearGain) noexcept
{
    const auto d = design (type, sampleRate, frequency, q, linearGain);

    if (! d.valid)
        return;

    record.a1 = d.a1;
    record.a2 = d.a2;
    record.b1 = d.b1;
    record.b2 = d.b2;
    record.b0 = d.b0;
    record.order = d.order;
}

void HVXIIRFilter::designCoefficientsPair (Coefficients& leftRecord, Coefficients& rightRecord, int type,
                                           double sampleRate, double leftFrequency, double rightFrequency,
                                           double q, double linearGain) noexcept
{
    const auto d = design (type, sampleRate, Lanes (leftFrequency, rightFrequency), q, linearGain);

    if (! d.valid)
        return;

    store (leftRecord, d, [] (Lanes x) { return x.first(); });
    store (rightRecord, d, [] (Lanes x) { return x.second(); });
}
