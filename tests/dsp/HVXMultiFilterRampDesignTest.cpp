/*
 * Runs HVXMultiFilter beside a plain scalar model and requires identical bits in the outputs and
 * coefficient records while parameters ramp. referenceDesign turns one set of parameters into
 * coefficients, ReferenceSection ramps the parameters and filters one sample pair at a time, and
 * runScenario feeds both sections the same targets and noise. Both must see the same sequence of
 * prepare, setParameters and samples, because ramp positions and filter states carry over from
 * chunk to chunk. The arithmetic must keep its grouping, since regrouping changes the rounding and
 * so the bits.
 */
#include "dsp/HVXMultiFilter.h"

#include "support/AudioTestHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace varnel::test;

// The section's output and coefficients while its parameters ramp must stay bit for bit those of
// the straightforward form: one scalar design per sample, written out below, and the recurrence
// run stage by stage. Any faster path (cached, batched or vectorised designs) is checked against it.
namespace
{
using IIR = HVXIIRFilter;
using Type = HVXIIRFilter::ResponseType;

struct ReferenceDesign
{
    // The defaults pass the input through, with a0 normalised to 1. Order 0 means nothing has been
    // designed; it differs from the 1 or 2 a design writes.
    double a1 = 0.0, a2 = 0.0, b1 = 0.0, b2 = 0.0, b0 = 1.0;
    juce::int64 order = 0;
};

double referenceTangent (double x)
{
    // A Padé approximant of the tangent in nested form. std::tan would round differently and break
    // the bit comparison. For x = 1 it gives 118187 / 75887 = 1.55741. The design range keeps x
    // below pi / 2, where the tangent has its pole.
    const auto x2 = x * x;
    return x * (135135.0 + x2 * (-17325.0 + x2 * (378.0 - x2)))
           / (135135.0 + x2 * (-62370.0 + x2 * (3150.0 - 28.0 * x2)));
}

double referenceCosine (double w)
{
    // Also a Padé approximant, as is the sine below. Here w reaches almost pi, twice the range of
    // the tangent's argument. For w = 1 the two give 0.540302 and 0.841471.
    const auto w2 = w * w;
    return (39251520.0 + w2 * (-18471600.0 + w2 * (1075032.0 - 14615.0 * w2)))
           / (39251520.0 + w2 * (1154160.0 + w2 * (16632.0 + 127.0 * w2)));
}

double referenceSine (double w)
{
    const auto w2 = w * w;
    return w * (11511339840.0 + w2 * (-1640635920.0 + w2 * (52785432.0 - 479249.0 * w2)))
           / (11511339840.0 + w2 * (277920720.0 + w2 * (3177720.0 + 18361.0 * w2)));
}

// One scalar design in the written order of operations. Returns false for a type outside 0 to 11.
bool referenceDesign (ReferenceDesign& r, Type type, double fs, double f, double q, double linearGain)
{
    constexpr auto pi = juce::MathConstants<double>::pi;

    switch (type)
    {
        case Type::LowPass2:
        case Type::BandPass:
        case Type::Notch:
        case Type::BandPass0dB:
        case Type::AllPass2:
        {
            const auto x = pi * f / fs;
            const auto x2 = x * x;
            // The cotangent, written as the tangent's fraction turned over. Taking 1 /
            // referenceTangent (x) would round one more time and could change the last bit.
            const auto c = (135135.0 + x2 * (-62370.0 + x2 * (3150.0 - 28.0 * x2)))
                           / (x * (135135.0 + x2 * (-17325.0 + x2 * (378.0 - x2))));
            const auto cOverQ = c / q;
            const auto c2 = c * c;
            // Example: at a quarter of the sample rate c is 1, so with Q 0.7071 m is 1 / 3.4142 =
            // 0.2929, a1 is 0 and a2 is 0.1716. The low-pass gain at DC is then 4m / (1 + a1 + a2)
            // = 1.
            const auto m = 1.0 / (1.0 + cOverQ + c2);
            r.a1 = 2.0 * m * (1.0 - c2);
            r.a2 = m * (1.0 - cOverQ + c2);
            r.order = 2;

            if (type == Type::LowPass2)
            {
                r.b0 = m;
                r.b1 = 2.0 * m;
                r.b2 = m;
            }
            else if (type == Type::BandPass)
            {
                // Without the division by q that BandPass0dB has, the gain at the centre equals Q:
                // a Q of 4 gives about +12 dB.
                r.b0 = m * c;
                r.b1 = 0.0;
                r.b2 = -m * c;
            }
            else if (type == Type::Notch)
            {
                r.b0 = m * (1.0 + c2);
                r.b1 = r.a1;
                r.b2 = r.b0;
            }
            else if (type == Type::BandPass0dB)
            {
                // Multiplies by c and then divides by q. Reusing cOverQ would be the same algebra
                // with different rounding.
                r.b0 = m * c / q;
                r.b1 = 0.0;
                r.b2 = -m * c / q;
            }
            else
            {
                // The numerator is the denominator in reverse order, which makes the magnitude 1
                // at all frequencies and leaves only the phase shift.
                r.b0 = r.a2;
                r.b1 = r.a1;
                r.b2 = 1.0;
            }
            return true;
        }

        case Type::HighPass2:
        {
            const auto k = referenceTangent (pi * f / fs);
            const auto k2 = k * k;
            const auto n = 1.0 / (1.0 + k / q + k2);
            r.b0 = n;
            r.b1 = -2.0 * n;
            r.b2 = n;
            r.a1 = 2.0 * n * (k2 - 1.0);
            r.a2 = n * (1.0 - k / q + k2);
            r.order = 2;
            return true;
        }

        case Type::LowPass1:
        case Type::HighPass1:
        case Type::AllPass1:
        {
            const auto k = referenceTangent (pi * f / fs);
            const auto t = 1.0 / (k + 1.0);
            r.a1 = (k - 1.0) * t;
            r.a2 = 0.0;
            r.b2 = 0.0;
            r.order = 1;

            if (type == Type::LowPass1)
            {
                r.b0 = k * t;
                r.b1 = k * t;
            }
            else if (type == Type::HighPass1)
            {
                r.b0 = t;
                r.b1 = -t;
            }
            else
            {
                r.b0 = (k - 1.0) * t;
                // Algebraically 1, but t is already rounded, so the product can miss 1 by a last
                // bit and must not be simplified.
                r.b1 = t * (k + 1.0);
            }
            return true;
        }

        case Type::Peak:
        case Type::LowShelf:
        case Type::HighShelf:
        {
            const auto w = juce::MathConstants<double>::twoPi * (f > 2.0 ? f : 2.0) / fs;
            const auto cosW = referenceCosine (w);
            const auto sinW = referenceSine (w);
            // a is the square root of the linear gain, so +6 dB gives about 1.41. The floor
            // matters because setParameters turns -100 dB and below into a gain of 0, and the peak
            // design divides by a.
            const auto a = std::sqrt (linearGain > IIR::minimumDesignGain ? linearGain : IIR::minimumDesignGain);
            const auto alpha = sinW / (2.0 * q);
            const auto beta = std::sqrt (a) * sinW / q;
            r.order = 2;

            if (type == Type::Peak)
            {
                // At the centre frequency the gain is the ratio of alpha * a to alpha / a, which
                // is a squared, the requested linear gain.
                const auto a0 = 1.0 + alpha / a;
                r.b0 = (1.0 + alpha * a) / a0;
                r.b1 = -2.0 * cosW / a0;
                r.a1 = r.b1;
                r.b2 = (1.0 - alpha * a) / a0;
                r.a2 = (1.0 - alpha / a) / a0;
            }
            else if (type == Type::LowShelf)
            {
                const auto a0 = (a + 1.0) + (a - 1.0) * cosW + beta;
                r.b0 = a * ((a + 1.0) - (a - 1.0) * cosW + beta) / a0;
                r.b1 = 2.0 * a * ((a - 1.0) - (a + 1.0) * cosW) / a0;
                r.b2 = a * ((a + 1.0) - (a - 1.0) * cosW - beta) / a0;
                r.a1 = -2.0 * ((a - 1.0) + (a + 1.0) * cosW) / a0;
                r.a2 = ((a + 1.0) + (a - 1.0) * cosW - beta) / a0;
            }
            else
            {
                // The low shelf with the sign of cosW flipped and b1 and a1 negated, which mirrors
                // the response from the low end to the high end.
                const auto a0 = (a + 1.0) - (a - 1.0) * cosW + beta;
                r.b0 = a * ((a + 1.0) + (a - 1.0) * cosW + beta) / a0;
                r.b1 = -2.0 * a * ((a - 1.0) + (a + 1.0) * cosW) / a0;
                r.b2 = a * ((a + 1.0) + (a - 1.0) * cosW - beta) / a0;
                r.a1 = 2.0 * ((a - 1.0) - (a + 1.0) * cosW) / a0;
                r.a2 = ((a + 1.0) - (a - 1.0) * cosW - beta) / a0;
            }
            return true;
        }

        default:
            // Leaves r untouched, so a caller that ignores the result goes on with the previous
            // coefficients.
            return false;
    }
}

// The section written the plain way: its own ramps, the setter and update rules, one scalar
// design per channel and sample while anything ramps, and the stages run one after the other.
template <int Cascade>
struct ReferenceSection
{
    struct Stage
    {
        double s1 = 0.0, s2 = 0.0;
        juce::int64 order = 0;
    };

    // In order: cutoff, Q, linear gain, spread. The defaults, the targets and update() all rely on
    // these positions.
    std::array<HVXSmoothedValue, 4> values;
    ReferenceDesign left, right;
    // Even entries belong to the left channel and odd ones to the right; 2 and 3 are used only
    // when Cascade is 1.
    std::array<Stage, 4> stages;
    Type type = Type::LowPass2;
    bool needsUpdate = true;
    float sampleRate = 48000.0f, maxFrequency = 0.0f;

    void prepare (float rate)
    {
        sampleRate = rate;
        // Just below Nyquist, 23880 Hz at 48 kHz, which keeps the tangent away from its pole.
        maxFrequency = rate * 0.5f * 0.995f;
        values[0].multiplicative = true;
        const float defaults[] = { 22000.0f, 0.70710677f, 1.0f, 0.0f };

        for (size_t i = 0; i < 4; ++i)
        {
            values[i].reset (HVXSmoothedValue::rampLengthForSampleRate (rate));
            values[i].setImmediately (defaults[i]);
        }
    }

    void setParameters (Type newType, float frequency, float q, float spread, float gainDb, bool immediate)
    {
        const auto linearGain = gainDb > -100.0f ? std::pow (10.0f, gainDb * 0.05f) : 0.0f;
        // The negated comparison sends NaN to 1 Hz too. This bounds the ramp target; the design
        // has its own, narrower range, so a request for 1 Hz ramps to 1 Hz but is designed at 2.5
        // Hz.
        const auto clamped = ! (frequency >= 1.0f) ? 1.0f : std::min (frequency, sampleRate * 0.5f);
        const float targets[] = { clamped, q, linearGain, spread };

        for (size_t i = 0; i < 4; ++i)
        {
            const auto previous = values[i].getTargetValue();

            if (immediate)
                values[i].setImmediately (targets[i]);
            else
                values[i].setTargetValue (targets[i]);

            // The flag is only ever raised here. An immediate change leaves no ramp running, so
            // the comparison with the previous target is what triggers its redesign.
            needsUpdate = needsUpdate || ! (values[i].getTargetValue() == previous);
        }

        if (newType != type)
        {
            type = newType;
            needsUpdate = true;
        }

        for (auto& value : values)
            needsUpdate = needsUpdate || value.isSmoothing();
    }

    float clampToDesignRange (float f) const
    {
        if (! (f >= 2.5f))
            return 2.5f;

        return f > maxFrequency ? maxFrequency : f;
    }

    void update()
    {
        // All four ramps advance one step per call, even those the current type does not use, so
        // they stay aligned with the sample count.
        const auto c = values[0].getNextValue();
        const auto q = values[1].getNextValue();
        const auto g = values[2].getNextValue();
        const auto d = values[3].getNextValue();
        auto lf = c, rf = c;

        if (d > 0.0f)
        {
            // Example: 1000 Hz with spread 0.5 puts left at 750 Hz and right at 2000 Hz; spread
            // -0.5 swaps the two.
            lf = c - 0.5f * c * d;
            rf = c + 2.0f * c * d;
        }
        else if (d < 0.0f)
        {
            lf = c - 2.0f * c * d;
            rf = c + 0.5f * c * d;
        }

        // Clamped after the spread, which can push a valid cutoff out of range: 20000 Hz at spread
        // 0.5 would put the right side at 40000 Hz.
        lf = clampToDesignRange (lf);
        rf = clampToDesignRange (rf);

        referenceDesign (left, type, (double) sampleRate, (double) lf, (double) q, (double) g);
        referenceDesign (right, type, (double) sampleRate, (double) rf, (double) q, (double) g);

        for (int i = 0; i < (Cascade == 0 ? 2 : 4); ++i)
        {
            const auto recordOrder = (i % 2 == 0 ? left : right).order;

            // States are cleared only when the order changes, for example from LowPass2 to
            // LowPass1. A change between types of equal order, such as LowPass2 to Notch, keeps
            // them.
            if (stages[(size_t) i].order != recordOrder)
                stages[(size_t) i] = { 0.0, 0.0, recordOrder };
        }

        needsUpdate = false;

        // While a ramp runs the flag stays up and the next sample is designed anew. The step that
        // ends the last ramp is still designed before the flag drops.
        for (auto& value : values)
            needsUpdate = needsUpdate || value.isSmoothing();
    }

    static float run (Stage& s, const ReferenceDesign& c, float input)
    {
        const auto x = (double) input;
        const auto y = c.b0 * x + s.s1;
        // Transposed direct form II: s1 has to take the old s2 before the next line replaces it.
        // States are double but the result is returned as float, so a second stage receives a
        // rounded input.
        s.s1 = c.b1 * x + s.s2 - c.a1 * y;
        s.s2 = c.b2 * x - c.a2 * y;
        return (float) y;
    }

    void process (float& l, float& r)
    {
        if (needsUpdate)
            update();

        l = run (stages[0], left, l);
        r = run (stages[1], right, r);

        if constexpr (Cascade == 1)
        {
            l = run (stages[2], left, l);
            r = run (stages[3], right, r);
        }
    }
};

// Comparing bits is stricter than ==: it tells -0.0 from 0.0, and it accepts a NaN only if the
// other side has the same one.
std::uint64_t bitsOf (double x) { return std::bit_cast<std::uint64_t> (x); }
std::uint32_t bitsOf (float x) { return std::bit_cast<std::uint32_t> (x); }

template <int Cascade>
void expectSameRecords (const HVXMultiFilter<Cascade>& section, const ReferenceSection<Cascade>& reference,
                        const std::string& where)
{
    const std::pair<const IIR::Coefficients*, const ReferenceDesign*> records[] = {
        { &section.leftCoefficients(), &reference.left }, { &section.rightCoefficients(), &reference.right }
    };

    for (const auto& [actual, expected] : records)
    {
        EXPECT_EQ (bitsOf (actual->a1), bitsOf (expected->a1)) << where;
        EXPECT_EQ (bitsOf (actual->a2), bitsOf (expected->a2)) << where;
        EXPECT_EQ (bitsOf (actual->b1), bitsOf (expected->b1)) << where;
        EXPECT_EQ (bitsOf (actual->b2), bitsOf (expected->b2)) << where;
        EXPECT_EQ (bitsOf (actual->b0), bitsOf (expected->b0)) << where;
        EXPECT_EQ (actual->order, expected->order) << where;
    }
}

struct Scenario
{
    int type;            // -1 cycles through all twelve types, one per chunk
    float spread;        // the spread the ramps head for; the run starts at spread 0
    bool sampleBySample; // processSamplePair rather than processBlock
};

// Prepares both, then sets new targets before chunks of uneven lengths (some shorter than a
// ramp, so ramps are retargeted midway; some longer, so ramps end inside a chunk), with the
// cutoff, Q, gain and spread all moving, and compares every output sample and the coefficient
// records after every chunk bit for bit.
template <int Cascade>
void runScenario (const Scenario& scenario)
{
    constexpr float sampleRate = 48000.0f;
    HVXMultiFilter<Cascade> section;
    ReferenceSection<Cascade> reference;
    section.prepare (sampleRate, 512.0f);
    reference.prepare (sampleRate);

    const auto firstType = (Type) (scenario.type < 0 ? 0 : scenario.type);
    section.setParameters (firstType, 1000.0f, 0.70710677f, 0.0f, 6.0f, true);
    reference.setParameters (firstType, 1000.0f, 0.70710677f, 0.0f, 6.0f, true);

    std::vector<float> inLeft (1200), inRight (1200);
    fillNoise (inLeft.data(), (int) inLeft.size(), 11);
    fillNoise (inRight.data(), (int) inRight.size(), 12);

    // Each chunk reads the noise from its start, so the longest length, 400, fits easily in the
    // 1200 samples.
    const int chunkLengths[] = { 1, 7, 64, 300, 13, 40, 255, 3, 90, 400 };
    // Two entries reach the design limits: 1 Hz is designed at 2.5 Hz and 23999 Hz at 23880 Hz. In
    // the gains below, -100 and -120 dB both become a linear gain of 0.
    const float cutoffs[] = { 3000.0f, 150.0f, 20000.0f, 1.0f, 700.0f, 9000.0f, 40.0f, 23999.0f, 2500.0f, 440.0f };
    const float qs[] = { 0.5f, 4.0f, 0.70710677f, 12.0f, 1.0f, 0.3f, 2.0f, 0.70710677f, 8.0f, 1.5f };
    const float gains[] = { -12.0f, 18.0f, 0.0f, -100.0f, 24.0f, -30.0f, 3.0f, -6.0f, -120.0f, 12.0f };

    for (int chunk = 0; chunk < 30; ++chunk)
    {
        const auto k = (size_t) chunk % 10;
        const auto type = (Type) (scenario.type < 0 ? chunk % IIR::numResponseTypes : scenario.type);
        // The sign pattern repeats every 3 chunks and the lists every 10, so over 30 chunks each
        // list entry meets zero, positive and negative spread once.
        const auto spread = chunk % 3 == 0 ? 0.0f : (chunk % 3 == 1 ? scenario.spread : -scenario.spread);
        section.setParameters (type, cutoffs[k], qs[k], spread, gains[k], false);
        reference.setParameters (type, cutoffs[k], qs[k], spread, gains[k], false);

        const auto length = chunkLengths[k];
        auto left = inLeft, right = inRight;
        auto expectedLeft = inLeft, expectedRight = inRight;

        if (scenario.sampleBySample)
            for (int i = 0; i < length; ++i)
                section.processSamplePair (left[(size_t) i], right[(size_t) i]);
        else
            section.processBlock (left.data(), right.data(), length);

        for (int i = 0; i < length; ++i)
            reference.process (expectedLeft[(size_t) i], expectedRight[(size_t) i]);

        const auto where = "type " + std::to_string ((int) type) + ", chunk " + std::to_string (chunk);

        for (int i = 0; i < length; ++i)
        {
            // A mismatch ends this scenario at its first wrong sample, as later ones would only
            // follow from it; the calling test goes on with the next scenario.
            ASSERT_EQ (bitsOf (left[(size_t) i]), bitsOf (expectedLeft[(size_t) i])) << where << ", left sample " << i;
            ASSERT_EQ (bitsOf (right[(size_t) i]), bitsOf (expectedRight[(size_t) i])) << where << ", right sample " << i;
        }

        expectSameRecords (section, reference, where);
        // The flags must agree as well, or one side would stop designing while the other is still
        // ramping.
        EXPECT_EQ (section.needsUpdate(), reference.needsUpdate) << where;
    }
}

std::vector<Scenario> allScenarios()
{
    std::vector<Scenario> scenarios;

    // Thirteen type choices, two spreads and two ways of processing make 52 scenarios.
    for (int type = -1; type < IIR::numResponseTypes; ++type)
        for (const auto spread : { 0.0f, 0.5f })
            for (const auto sampleBySample : { false, true })
                scenarios.push_back ({ type, spread, sampleBySample });

    return scenarios;
}
} // namespace

TEST (HVXMultiFilterRampDesign, SingleStageMatchesPlainPerSampleDesignBitForBit)
{
    for (const auto& scenario : allScenarios())
    {
        SCOPED_TRACE ("type " + std::to_string (scenario.type) + ", spread " + std::to_string (scenario.spread)
                      + (scenario.sampleBySample ? ", sample by sample" : ", block"));
        runScenario<0> (scenario);
    }
}

TEST (HVXMultiFilterRampDesign, TwoStageMatchesPlainPerSampleDesignBitForBit)
{
    for (const auto& scenario : allScenarios())
    {
        SCOPED_TRACE ("type " + std::to_string (scenario.type) + ", spread " + std::to_string (scenario.spread)
                      + (scenario.sampleBySample ? ", sample by sample" : ", block"));
        // With Cascade 1 each channel runs two stages in series from one shared coefficient
        // record, each stage with its own state.
        runScenario<1> (scenario);
    }
}

TEST (HVXMultiFilterRampDesign, TypeOutsideRangeKeepsTheRecordsWhileRamping)
{
    HVXMultiFilter<0> section;
    ReferenceSection<0> reference;
    section.prepare (48000.0f, 512.0f);
    reference.prepare (48000.0f);
    section.setParameters (Type::Notch, 800.0f, 2.0f, 0.5f, 0.0f, true);
    reference.setParameters (Type::Notch, 800.0f, 2.0f, 0.5f, 0.0f, true);

    std::vector<float> left (600), right (600);
    fillNoise (left.data(), 600, 3);
    fillNoise (right.data(), 600, 4);
    auto expectedLeft = left, expectedRight = right;

    // These ten samples are needed because the design happens during processing, not in
    // setParameters. They put the notch, 600 Hz left and 1600 Hz right, into the records before
    // the type becomes invalid.
    section.processBlock (left.data(), right.data(), 10);
    section.setParameters ((Type) IIR::numResponseTypes, 5000.0f, 1.0f, 0.2f, 0.0f, false);
    section.processBlock (left.data() + 10, right.data() + 10, 590);

    for (int i = 0; i < 10; ++i)
        reference.process (expectedLeft[(size_t) i], expectedRight[(size_t) i]);

    // The switch must fall on the same sample as above, after the first 10, or the ramps of the
    // two sections would be out of step.
    reference.setParameters ((Type) IIR::numResponseTypes, 5000.0f, 1.0f, 0.2f, 0.0f, false);

    for (int i = 10; i < 600; ++i)
        reference.process (expectedLeft[(size_t) i], expectedRight[(size_t) i]);

    for (size_t i = 0; i < 600; ++i)
    {
        ASSERT_EQ (bitsOf (left[i]), bitsOf (expectedLeft[i])) << i;
        ASSERT_EQ (bitsOf (right[i]), bitsOf (expectedRight[i])) << i;
    }

    // Both sides should still hold the notch records, although the ramps went on towards the new
    // targets.
    expectSameRecords (section, reference, "type 12");
}
