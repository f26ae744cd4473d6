#pragma once

#include <juce_core/juce_core.h>

#include <complex>

// The biquad design policy of the stereo section HVXMultiFilter: turns a response type, sample rate,
// frequency, Q and linear gain into one channel's set of biquad coefficients, and runs one biquad
// of one channel in transposed direct form II. Everything is in double precision so that low
// cutoffs at high sample rates stay stable.
class HVXIIRFilter
{
public:
    enum class ResponseType : int
    {
        LowPass2 = 0,
        BandPass = 1, // peak gain equal to Q (constant skirt)
        HighPass2 = 2,
        Notch = 3,
        Peak = 4,
        LowShelf = 5,
        HighShelf = 6,
        BandPass0dB = 7, // 0 dB peak gain
        AllPass2 = 8,
        LowPass1 = 9,
        HighPass1 = 10,
        AllPass1 = 11
    };

    static constexpr int numResponseTypes = 12;

    // One channel's coefficients of H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
    // A fresh record passes the signal unchanged.
    struct Coefficients
    {
        double a1 = 0.0;
        double a2 = 0.0;
        double b1 = 0.0;
        double b2 = 0.0;
        double b0 = 1.0;
        juce::int64 order = 0; // 2 for second-order designs, 1 for first-order designs

        bool operator== (const Coefficients&) const = default;
    };

    // One running biquad of one channel. It reads the coefficient record of its section's channel
    // and keeps the order its states belong to, so that a change of order can clear them.
    struct Stage
    {
        explicit Stage (const Coefficients& record) noexcept : coefficients (record) {}

        const Coefficients& coefficients;
        double s1 = 0.0;
        double s2 = 0.0;
        juce::int64 order = 0;

        double processSample (double x) noexcept
        {
            const auto& c = coefficients;
            const auto y = c.b0 * x + s1;
            s1 = c.b1 * x + s2 - c.a1 * y;
            s2 = c.b2 * x - c.a2 * y;
            return y;
        }

        // Takes the order of the record as the one its states belong to and clears the states.
        void clear() noexcept
        {
            order = coefficients.order;
            s1 = 0.0;
            s2 = 0.0;
        }
    };

    // The record's response (b0 + b1 z1 + b2 z2) / (1 + a1 z1 + a2 z2) at the one-sample delay z1
    // (z2 its square), the z2 terms only for a second-order set and the z1 terms only from the first
    // order on: what the response display draws.
    static std::complex<double> responseAt (const Coefficients& record, std::complex<double> z1,
                                            std::complex<double> z2) noexcept
    {
        std::complex<double> numerator (record.b0, 0.0);
        std::complex<double> denominator (1.0, 0.0);

        if (record.order >= 1)
        {
            numerator += record.b1 * z1;
            denominator += record.a1 * z1;
        }

        if (record.order >= 2)
        {
            numerator += record.b2 * z2;
            denominator += record.a2 * z2;
        }

        return numerator / denominator;
    }

    // Fills `record` for the response type. The tangent, sine and cosine come from fixed rational
    // approximations rather than the maths library: they are cheap enough to run per sample while
    // a parameter ramps, and accurate to better than 1e-4 up to 0.995 of half the sample rate.
    // Any type outside 0 to 11 leaves the record untouched. The gain matters only for Peak and
    // the shelves, whose gains are designed at no less than -100 dB so that the coefficients stay
    // finite (a linear gain of 0 would divide by zero).
    static void designCoefficients (Coefficients& record, ResponseType type, double sampleRate,
                                    double frequency, double q, double linearGain) noexcept;

    // Designs two records that differ only in frequency (the channels of a spread section) side by
    // side; each record ends exactly as designCoefficients would leave it.
    static void designCoefficientsPair (Coefficients& leftRecord, Coefficients& rightRecord, ResponseType type,
                                        double sampleRate, double leftFrequency, double rightFrequency,
                                        double q, double linearGain) noexcept;

    // One channel's coefficients for a run of consecutive frames, field by field: what a section
    // whose parameters ramp designs ahead for the frames of a block.
    struct CoefficientRun
    {
        static constexpr int maxLength = 32;

        alignas (32) double a1[maxLength];
        alignas (32) double a2[maxLength];
        alignas (32) double b1[maxLength];
        alignas (32) double b2[maxLength];
        alignas (32) double b0[maxLength];
        juce::int64 order = 0;

        // Frame i's set as a coefficient record.
        Coefficients frame (int i) const noexcept { return { a1[i], a2[i], b1[i], b2[i], b0[i], order }; }
    };

    // Designs `numFrames` frames (at most CoefficientRun::maxLength) of one type, frame i from
    // frequency[i], q[i] and linearGain[i], several frames side by side; each frame's set is bit for
    // bit what designCoefficients gives for the same inputs. A type outside 0 to 11 writes nothing
    // and answers false.
    static bool designRun (CoefficientRun& run, ResponseType type, double sampleRate, const double* frequency,
                           const double* q, const double* linearGain, int numFrames) noexcept;

    // Whether the type is one of the twelve designs (a number from damaged data may be none).
    static constexpr bool isKnownType (ResponseType type) noexcept
    {
        return (unsigned int) type < (unsigned int) numResponseTypes;
    }

    // The rational approximations the design uses.
    static double tanApproximation (double x) noexcept;
    static double cosApproximation (double w) noexcept;
    static double sinApproximation (double w) noexcept;

    // The lowest linear gain the gain-dependent types are designed at: -100 dB.
    static constexpr double minimumDesignGain = 1.0e-5;
};
