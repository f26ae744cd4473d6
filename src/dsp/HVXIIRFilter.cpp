/*
 * Computes biquad coefficients for twelve response types from frequency, Q and linear gain, with
 * rational approximations standing in for tan, cos and sin. One templated set of formulas, entered
 * through design(), works on a plain double or on several lanes at once, so the single, pair and
 * run entry points share the same arithmetic. Second-order pass, notch and all-pass types and the
 * first-order types use the tangent or its reciprocal; peak and shelves use cosine and sine.
 * designRun checks the type, picks a lane width at run time and makes the type a template constant
 * before its frame loop. No state survives a call.
 */
#include "dsp/HVXIIRFilter.h"

#include "dsp/HVXFilterConstants.h"
#include "dsp/HVXLanes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// Two doubles that go through the design side by side: the left and right channel of a section
// whose channels sit at different frequencies.
using PairLanes = HVXLanes<double, 2>;

using ResponseType = HVXIIRFilter::ResponseType;

// The lower limit of a design frequency or gain (lanes have their own, lane by lane).
double atLeast (double x, double limit) noexcept { return x > limit ? x : limit; }

// The coefficients hold one value per lane, while order and valid are single values, because the
// lanes of one design share a response type.
template <typename T>
struct Design
{
    // These defaults pass the signal unchanged, as a fresh Coefficients record does.
    T a1 { 0.0 }, a2 { 0.0 }, b1 { 0.0 }, b2 { 0.0 }, b0 { 1.0 };
    juce::int64 order = 0;
    // Stays false for an unknown type; designCoefficients and designCoefficientsPair then return
    // before writing to the caller's record.
    bool valid = false;
};

// Padé approximants of tan, cos and sin around 0: the coefficients of the numerator's and the
// denominator's successive powers of x^2, lowest first, evaluated in Horner form. The highest
// power's coefficient is kept as a magnitude, subtracted or added as its sign says; tan's
// numerator ends in -x^6, whose 1 stays implicit.
constexpr std::array<double, 3> tangentNumerator { 135135.0, -17325.0, 378.0 };
// The equal constant terms make the quotient approach x near 0, and the next pair gives (62370 -
// 17325) / 135135 = 1/3, the x^3 factor of tan's series. The 28 is subtracted.
constexpr std::array<double, 4> tangentDenominator { 135135.0, -62370.0, 3150.0, 28.0 };
// Together with the denominator this gives (-18471600 - 1154160) / 39251520 = -1/2, the x^2 factor
// of cos's series. The 14615 is subtracted, but the denominator's 127 is added.
constexpr std::array<double, 4> cosineNumerator { 39251520.0, -18471600.0, 1075032.0, 14615.0 };
constexpr std::array<double, 4> cosineDenominator { 39251520.0, 1154160.0, 16632.0, 127.0 };
// Here the second terms give (-1640635920 - 277920720) / 11511339840 = -1/6, the x^3 factor of
// sin's series once sine() multiplies by w. The signs of the last terms follow the cosine pair.
constexpr std::array<double, 4> sineNumerator { 11511339840.0, -1640635920.0, 52785432.0, 479249.0 };
constexpr std::array<double, 4> sineDenominator { 11511339840.0, 277920720.0, 3177720.0, 18361.0 };

// tan's numerator over x, and its denominator, at x^2.
template <typename T>
forcedinline T tangentNumeratorOverX (T x2) noexcept
{
    return tangentNumerator[0] + x2 * (tangentNumerator[1] + x2 * (tangentNumerator[2] - x2));
}

// Kept apart from the numerator so that design() can also form 1 / tan with a single division.
template <typename T>
forcedinline T tangentDenominatorAt (T x2) noexcept
{
    return tangentDenominator[0] + x2 * (tangentDenominator[1] + x2 * (tangentDenominator[2] - tangentDenominator[3] * x2));
}

// There is no range reduction: the fit is around 0, so x must stay below pi/2, which a design
// frequency under half the sample rate ensures.
template <typename T>
forcedinline T tangent (T x) noexcept
{
    const auto x2 = x * x;
    return x * tangentNumeratorOverX (x2) / tangentDenominatorAt (x2);
}

// Takes the full angle 2 pi f / fs, so its argument runs up to pi, twice as far as the tangent's.
// At w = 0 the two constants cancel to exactly 1.
template <typename T>
forcedinline T cosine (T w) noexcept
{
    const auto w2 = w * w;
    return (cosineNumerator[0] + w2 * (cosineNumerator[1] + w2 * (cosineNumerator[2] - cosineNumerator[3] * w2)))
           / (cosineDenominator[0] + w2 * (cosineDenominator[1] + w2 * (cosineDenominator[2] + cosineDenominator[3] * w2)));
}

template <typename T>
forcedinline T sine (T w) noexcept
{
    const auto w2 = w * w;
    return w * (sineNumerator[0] + w2 * (sineNumerator[1] + w2 * (sineNumerator[2] - sineNumerator[3] * w2)))
           / (sineDenominator[0] + w2 * (sineDenominator[1] + w2 * (sineDenominator[2] + sineDenominator[3] * w2)));
}

// Low-pass, band-passes, notch and second-order all-pass share one denominator, computed from the
// reciprocal of the prewarped tangent.
template <typename T>
forcedinline void designFromReciprocal (Design<T>& r, ResponseType type, T c, T q) noexcept
{
    // c is 1 / tan(pi f / fs) and q is a divisor, so q must be above 0; a negative q would also
    // turn the damping term round.
    const auto cOverQ = c / q;
    const auto c2 = c * c;
    // m scales the denominator's leading coefficient to 1. At a quarter of the sample rate c is
    // about 1, so with q = 1, m = 1/3, a1 = 0 and a2 = 1/3.
    const auto m = 1.0 / (1.0 + cOverQ + c2);

    r.a1 = 2.0 * m * (1.0 - c2);
    r.a2 = m * (1.0 - cOverQ + c2);
    r.order = 2;

    switch (type)
    {
        // The numerator sums to 4m, and so does 1 + a1 + a2, which gives unity gain at DC. In the
        // example above the b values are 1/3, 2/3 and 1/3, and both sums are 4/3.
        case ResponseType::LowPass2:
            r.b0 = m;
            r.b1 = 2.0 * m;
            r.b2 = m;
            break;

        // The b values sum to 0 at DC and at half the sample rate, so both ends are silent. At the
        // design frequency the gain is q.
        case ResponseType::BandPass:
            r.b0 = m * c;
            r.b1 = 0.0;
            r.b2 = -m * c;
            break;

        // Sharing a1 as b1 puts the zeros on the unit circle at the design frequency, while the
        // gain at DC and at half the sample rate stays 1.
        case ResponseType::Notch:
            r.b0 = m * (1.0 + c2);
            r.b1 = r.a1;
            r.b2 = r.b0;
            break;

        // The BandPass numerator divided by q, which brings the peak from q down to 1.
        case ResponseType::BandPass0dB:
            r.b0 = m * c / q;
            r.b1 = 0.0;
            r.b2 = -m * c / q;
            break;

        // The numerator is the denominator in reverse order, which keeps the magnitude at 1 and
        // changes only the phase. design() sends just the five types of this group here, so
        // default catches no unknown number.
        case ResponseType::AllPass2:
        default:
            r.b0 = r.a2;
            r.b1 = r.a1;
            r.b2 = 1.0;
            break;
    }
}

// Works from the tangent itself, not its reciprocal, so k = 0 stays finite: b becomes 1, -2, 1 and
// a becomes -2, 1. The b values sum to 0, which blocks DC, and the gain at half the sample rate is
// 1.
template <typename T>
forcedinline void designHighPass2 (Design<T>& r, T k, T q) noexcept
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

// Q has no part in a first-order design. The second-order terms are written as 0 because
// Stage::processSample evaluates them whatever the order.
template <typename T>
forcedinline void designFirstOrder (Design<T>& r, ResponseType type, T k) noexcept
{
    const auto t = 1.0 / (k + 1.0);

    r.a1 = (k - 1.0) * t;
    r.a2 = 0.0;
    r.b2 = 0.0;
    r.order = 1;

    switch (type)
    {
        // Both b values sum to 2kt, equal to 1 + a1, so DC passes at unity.
        case ResponseType::LowPass1:
            r.b0 = k * t;
            r.b1 = k * t;
            break;

        // The b values cancel at DC; at half the sample rate 2t meets 1 - a1 = 2t, which is unity.
        case ResponseType::HighPass1:
            r.b0 = t;
            r.b1 = -t;
            break;

        // b0 equals a1 and b1 is 1 apart from rounding, the mirrored denominator of an all-pass.
        // With k = 1 it is a pure one-sample delay.
        case ResponseType::AllPass1:
        default:
            r.b0 = (k - 1.0) * t;
            r.b1 = t * (k + 1.0);
            break;
    }
}

// The peaking and shelving forms of the Audio EQ Cookbook.
template <typename T>
forcedinline void designPeakOrShelf (Design<T>& r, ResponseType type, double sampleRate, T frequency, T q, T linearGain) noexcept
{
    // Only this group holds the frequency at 2 Hz or more; the tangent designs take it as given.
    const auto w = HVXFilterConstants::twoPiDouble * atLeast (frequency, 2.0) / sampleRate;
    const auto cosW = cosine (w);
    const auto sinW = sine (w);

    // Written so that a NaN or negative gain also ends at the floor.
    using std::sqrt;
    // a is the square root of the linear gain because the formulas apply it twice: a linear gain
    // of 4 gives a = 2, and the peak centre or shelf plateau reaches a * a = 4.
    const T a = sqrt (atLeast (linearGain, HVXIIRFilter::minimumDesignGain));
    const auto alpha = sinW / (2.0 * q);
    const auto beta = sqrt (a) * sinW / q;

    r.order = 2;

    switch (type)
    {
        // With a = 1 the numerator and denominator become identical, so a linear gain of 1 leaves
        // the signal flat.
        case ResponseType::Peak:
        {
            const auto a0 = 1.0 + alpha / a;
            r.b0 = (1.0 + alpha * a) / a0;
            r.b1 = -2.0 * cosW / a0;
            r.a1 = r.b1;
            r.b2 = (1.0 - alpha * a) / a0;
            r.a2 = (1.0 - alpha / a) / a0;
            break;
        }

        // At DC the numerator sums to a * a times the denominator's sum, and at half the sample
        // rate the two are equal, so only the low side is moved.
        case ResponseType::LowShelf:
        {
            const auto a0 = (a + 1.0) + (a - 1.0) * cosW + beta;
            r.b0 = a * ((a + 1.0) - (a - 1.0) * cosW + beta) / a0;
            r.b1 = 2.0 * a * ((a - 1.0) - (a + 1.0) * cosW) / a0;
            r.b2 = a * ((a + 1.0) - (a - 1.0) * cosW - beta) / a0;
            r.a1 = -2.0 * ((a - 1.0) + (a + 1.0) * cosW) / a0;
            r.a2 = ((a + 1.0) + (a - 1.0) * cosW - beta) / a0;
            break;
        }

        // The low shelf with the sign of each cosW term and of b1 and a1 turned, which moves the
        // gain a * a to half the sample rate and leaves DC at 1.
        case ResponseType::HighShelf:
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

// Chooses the formula group and the form of frequency it needs. The sample rate and type are
// common to all lanes; frequency, q and gain may differ in each.
template <typename T>
forcedinline Design<T> design (ResponseType type, double sampleRate, T frequency, T q, T linearGain) noexcept
{
    Design<T> r;
    r.valid = true;

    switch (type)
    {
        case ResponseType::LowPass2:
        case ResponseType::BandPass:
        case ResponseType::Notch:
        case ResponseType::BandPass0dB:
        case ResponseType::AllPass2:
        {
            // x is a divisor two lines below, so the frequency must be above 0 for these five
            // types. A quarter of the sample rate gives x = pi/4 and c close to 1.
            const auto x = HVXFilterConstants::piDouble * frequency / sampleRate;
            const auto x2 = x * x;
            // The tangent's rational form upside down.
            const auto c = tangentDenominatorAt (x2) / (x * tangentNumeratorOverX (x2));
            designFromReciprocal (r, type, c, q);
            break;
        }

        case ResponseType::HighPass2:
            designHighPass2 (r, tangent (HVXFilterConstants::piDouble * frequency / sampleRate), q);
            break;

        case ResponseType::LowPass1:
        case ResponseType::HighPass1:
        case ResponseType::AllPass1:
            designFirstOrder (r, type, tangent (HVXFilterConstants::piDouble * frequency / sampleRate));
            break;

        case ResponseType::Peak:
        case ResponseType::LowShelf:
        case ResponseType::HighShelf:
            designPeakOrShelf (r, type, sampleRate, frequency, q, linearGain);
            break;

        default:
            r.valid = false;
            break;
    }

    return r;
}

// Copies one lane of a pair design into a channel's record; `lane` picks which, and the order is
// the same for both.
template <typename Extract>
void store (HVXIIRFilter::Coefficients& record, const Design<PairLanes>& d, Extract lane) noexcept
{
    record.a1 = lane (d.a1);
    record.a2 = lane (d.a2);
    record.b1 = lane (d.b1);
    record.b2 = lane (d.b2);
    record.b0 = lane (d.b0);
    record.order = d.order;
}

// Designs the frames from `start` on, one lane each, and stores the lanes that are frames.
template <typename Lanes>
forcedinline void designLanes (HVXIIRFilter::CoefficientRun& run, int start, int numFrames, ResponseType type, double sampleRate,
                               Lanes frequency, Lanes q, Lanes linearGain) noexcept
{
    // d.valid is not looked at here, because designRun has already turned unknown types away.
    const auto d = design (type, sampleRate, frequency, q, linearGain);

    // A full store writes Lanes::size values, so a shorter tail is copied one by one. That leaves
    // entries after the last frame untouched and never writes past the arrays.
    if (numFrames >= Lanes::size)
    {
        d.a1.store (run.a1 + start);
        d.a2.store (run.a2 + start);
        d.b1.store (run.b1 + start);
        d.b2.store (run.b2 + start);
        d.b0.store (run.b0 + start);
    }
    else
    {
        for (int i = 0; i < numFrames; ++i)
        {
            run.a1[start + i] = d.a1[i];
            run.a2[start + i] = d.a2[i];
            run.b1[start + i] = d.b1[i];
            run.b2[start + i] = d.b2[i];
            run.b0[start + i] = d.b0[i];
        }
    }

    run.order = d.order;
}

// A run of one type, the type a constant so that each lane pass is the type's formulas alone.
template <typename Lanes, ResponseType Type>
forcedinline void designRunOf (HVXIIRFilter::CoefficientRun& run, double sampleRate, const double* frequency,
                               const double* q, const double* linearGain, int numFrames) noexcept
{
    // With 7 frames and 4 lanes, the loop designs frames 0 to 3, then the tail loads frames 4, 5,
    // 6, 6 and stores three. With no frames, nothing is written, run.order included.
    constexpr int n = Lanes::size;
    int start = 0;

    // All three input arrays are read for every type, so linearGain must hold numFrames values
    // even where the gain has no effect.
    for (; start + n <= numFrames; start += n)
        designLanes (run, start, n, Type, sampleRate, Lanes::load (frequency + start), Lanes::load (q + start),
                     Lanes::load (linearGain + start));

    if (start < numFrames)
    {
        // The last frames, with the lanes beyond them repeating the last frame.
        double f[n], qs[n], g[n];

        for (int i = 0; i < n; ++i)
        {
            const auto frame = std::min (start + i, numFrames - 1);
            f[i] = frequency[frame];
            qs[i] = q[frame];
            g[i] = linearGain[frame];
        }

        designLanes (run, start, numFrames - start, Type, sampleRate, Lanes::load (f), Lanes::load (qs), Lanes::load (g));
    }
}

// Turns the run-time type into a template argument. A new response type needs its own case here as
// well as in design(); without it the default writes nothing while designRun still answers true.
template <typename Lanes>
forcedinline void designRunWith (HVXIIRFilter::CoefficientRun& run, ResponseType type, double sampleRate, const double* frequency,
                                 const double* q, const double* linearGain, int numFrames) noexcept
{
    using F = ResponseType;

    switch (type)
    {
        case F::LowPass2: designRunOf<Lanes, F::LowPass2> (run, sampleRate, frequency, q, linearGain, numFrames); break;
        case F::BandPass: designRunOf<Lanes, F::BandPass> (run, sampleRate, frequency, q, linearGain, numFrames); break;
        case F::HighPass2: designRunOf<Lanes, F::HighPass2> (run, sampleRate, frequency, q, linearGain, numFrames); break;
        case F::Notch: designRunOf<Lanes, F::Notch> (run, sampleRate, frequency, q, linearGain, numFrames); break;
        case F::Peak: designRunOf<Lanes, F::Peak> (run, sampleRate, frequency, q, linearGain, numFrames); break;
        case F::LowShelf: designRunOf<Lanes, F::LowShelf> (run, sampleRate, frequency, q, linearGain, numFrames); break;
        case F::HighShelf: designRunOf<Lanes, F::HighShelf> (run, sampleRate, frequency, q, linearGain, numFrames); break;
        case F::BandPass0dB: designRunOf<Lanes, F::BandPass0dB> (run, sampleRate, frequency, q, linearGain, numFrames); break;
        case F::AllPass2: designRunOf<Lanes, F::AllPass2> (run, sampleRate, frequency, q, linearGain, numFrames); break;
        case F::LowPass1: designRunOf<Lanes, F::LowPass1> (run, sampleRate, frequency, q, linearGain, numFrames); break;
        case F::HighPass1: designRunOf<Lanes, F::HighPass1> (run, sampleRate, frequency, q, linearGain, numFrames); break;
        case F::AllPass1: designRunOf<Lanes, F::AllPass1> (run, sampleRate, frequency, q, linearGain, numFrames); break;
        default: break;
    }
}

void designRunBaseline (HVXIIRFilter::CoefficientRun& run, ResponseType type, double sampleRate, const double* frequency,
                        const double* q, const double* linearGain, int numFrames) noexcept
{
    designRunWith<HVXLanes<double, 2>> (run, type, sampleRate, frequency, q, linearGain, numFrames);
}

#if HVX_LANES_HAVE_WIDE_TARGET
// Handles four frames per pass instead of two, and may be called only once hvxWideLanesAvailable()
// has answered true.
HVX_LANES_WIDE_TARGET
void designRunWide (HVXIIRFilter::CoefficientRun& run, ResponseType type, double sampleRate, const double* frequency,
                    const double* q, const double* linearGain, int numFrames) noexcept
{
    designRunWith<HVXLanes<double, 4>> (run, type, sampleRate, frequency, q, linearGain, numFrames);
}
#endif
} // namespace

double HVXIIRFilter::tanApproximation (double x) noexcept { return tangent (x); }
double HVXIIRFilter::cosApproximation (double w) noexcept { return cosine (w); }
double HVXIIRFilter::sinApproximation (double w) noexcept { return sine (w); }

void HVXIIRFilter::designCoefficients (Coefficients& record, ResponseType type, double sampleRate,
                                       double frequency, double q, double linearGain) noexcept
{
    const auto d = design<double> (type, sampleRate, frequency, q, linearGain);

    if (! d.valid)
        return;

    record.a1 = d.a1;
    record.a2 = d.a2;
    record.b1 = d.b1;
    record.b2 = d.b2;
    record.b0 = d.b0;
    record.order = d.order;
}

void HVXIIRFilter::designCoefficientsPair (Coefficients& leftRecord, Coefficients& rightRecord, ResponseType type,
                                           double sampleRate, double leftFrequency, double rightFrequency,
                                           double q, double linearGain) noexcept
{
    // Only the frequency differs between the lanes; q and the gain are spread to both.
    const auto d = design (type, sampleRate, PairLanes::of (leftFrequency, rightFrequency), PairLanes (q), PairLanes (linearGain));

    if (! d.valid)
        return;

    store (leftRecord, d, [] (PairLanes x) { return x[0]; });
    store (rightRecord, d, [] (PairLanes x) { return x[1]; });
}

bool HVXIIRFilter::designRun (CoefficientRun& run, ResponseType type, double sampleRate, const double* frequency,
                              const double* q, const double* linearGain, int numFrames) noexcept
{
    // Checked before any lane work, since the functions below report no failure.
    if (! isKnownType (type))
        return false;

#if HVX_LANES_HAVE_WIDE_TARGET
    if (hvxWideLanesAvailable())
    {
        designRunWide (run, type, sampleRate, frequency, q, linearGain, numFrames);
        return true;
    }
#endif

    // Reached when wide lanes are not built in or not available at run time; the formulas are the
    // same, only the number of frames per pass changes.
    designRunBaseline (run, type, sampleRate, frequency, q, linearGain, numFrames);
    return true;
}
