#include "gui/response/HVXMorphFilterResponse.h"
#include "gui/response/ImpulseSpectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using namespace varnel::test;

namespace
{
using Complex = std::complex<float>;

constexpr float sampleRate = 44100.0f;
constexpr int impulseLength = 16384;
constexpr int settleLength = 2048;

struct ImpulseResponses
{
    std::vector<float> left, right;
};

// Runs the engine's ramps to their targets on silence (which leaves the section states at 0), then
// records the left and right impulse responses.
ImpulseResponses recordImpulseResponses (HVXMorphFilter& filter)
{
    for (int i = 0; i < settleLength; ++i)
    {
        float l = 0.0f, r = 0.0f;
        filter.processSample (l, r);
    }

    ImpulseResponses result { std::vector<float> (impulseLength), std::vector<float> (impulseLength) };

    for (int i = 0; i < impulseLength; ++i)
    {
        float l = i == 0 ? 1.0f : 0.0f, r = l;
        filter.processSample (l, r);
        result.left[(size_t) i] = l;
        result.right[(size_t) i] = r;
    }

    return result;
}

//==============================================================================
// The strongest statement about the evaluator: for every internal mode, at morph positions in each
// third of the range and with the channels spread apart, it equals the transform of what the real
// engine does to an impulse.
class MorphResponseAgainstEngine : public ::testing::TestWithParam<int>
{
};

TEST_P (MorphResponseAgainstEngine, EqualsTheTransformOfTheEnginesImpulseResponse)
{
    const int mode = GetParam();
    const auto bins = logSpacedBins (20.0, 20000.0, 48, impulseLength, sampleRate);

    for (const float morph : { 0.2f, 0.55f, 0.9f })
    {
        HVXMorphFilter filter;
        filter.prepare (sampleRate, 512.0f);
        filter.configure (static_cast<HVXMorphFilter::InternalMode> (mode), 700.0f, 1.6f, 0.35f, morph);

        const auto responses = recordImpulseResponses (filter);
        ASSERT_LT (tailEnergy (responses.left, 1024), 1.0e-12) << "mode " << mode << " rings past the buffer";
        ASSERT_LT (tailEnergy (responses.right, 1024), 1.0e-12);

        bool channelsDiffer = false;

        for (const int bin : bins)
        {
            const float frequency = (float) bin * sampleRate / (float) impulseLength;
            Complex left, right;
            HVXMorphFilterResponse::getComplexResponse (filter, frequency, left, right);

            const auto expectedLeft = dftBin (responses.left, bin);
            const auto expectedRight = dftBin (responses.right, bin);
            const auto tolerance = [] (std::complex<double> h) { return 2.0e-5 * std::max (1.0, std::abs (h)); };

            EXPECT_LT (std::abs (std::complex<double> (left) - expectedLeft), tolerance (expectedLeft))
                << "mode " << mode << ", morph " << morph << ", " << frequency << " Hz, left";
            EXPECT_LT (std::abs (std::complex<double> (right) - expectedRight), tolerance (expectedRight))
                << "mode " << mode << ", morph " << morph << ", " << frequency << " Hz, right";

            channelsDiffer = channelsDiffer || std::abs (left - right) > 1.0e-3f;
        }

        EXPECT_TRUE (channelsDiffer) << "the spread should pull left and right apart in mode " << mode;
    }
}

INSTANTIATE_TEST_SUITE_P (AllInternalModes, MorphResponseAgainstEngine, ::testing::Range (0, HVXMorphFilter::numModes));

//==============================================================================
// Sections with constant responses (b0 = c, nothing else) make the routing and the crossfade weights
// readable as plain numbers.
class ConstantSections : public ::testing::Test
{
protected:
    ConstantSections() { filter.prepare (sampleRate, 512.0f); }

    void setSections (std::initializer_list<float> values)
    {
        size_t k = 0;

        for (const float value : values)
        {
            const HVXIIRFilter::Coefficients record { 0.0, 0.0, 0.0, 0.0, (double) value, 0 };
            filter.sections[k].setCoefficients (record, record);

            ++k;
        }
    }

    // The left response at an arbitrary frequency (the sections do not depend on it); the right
    // one must be the same. The cases name the modes by their numbers, some outside the list.
    Complex evaluate (int mode, float morph, float q = 0.707f)
    {
        filter.mode.store (static_cast<HVXMorphFilter::InternalMode> (mode));
        filter.lastMorph.store (morph);
        filter.getValues()[HVXMorphFilter::resonance].setImmediately (q);

        Complex left, right;
        HVXMorphFilterResponse::getComplexResponse (filter, 1234.0f, left, right);
        EXPECT_EQ (left, right);
        return left;
    }

    HVXMorphFilter filter;
};

TEST_F (ConstantSections, RoutesAndCrossfadesAsTheAudioRun)
{
    // Distinct primes, so that every product and sum below names its sections unambiguously.
    setSections ({ 2, 3, 5, 7, 11, 13, 17, 19 });
    const float h[] = { 2, 3, 5, 7, 11, 13, 17, 19 };
    const float p0 = h[0] * h[1], p1 = h[2] * h[3], p2 = h[4] * h[5], p3 = h[6] * h[7];
    const float evens = h[0] * h[2] * h[4] * h[6], odds = h[1] * h[3] * h[5] * h[7];
    const float low = h[0] * h[1] * h[2] * h[3], high = h[4] * h[5] * h[6] * h[7];

    const struct
    {
        int mode;
        float morph;
        float expected;
    } cases[] = {
        // Four-stage morph: smooth, smooth, linear; the position is clamped.
        { 0, 0.0f, 2.0f },
        { 0, 0.1f, 0.91f * 2 + 0.51f * 3 },
        { 0, 0.5f, 0.75f * 3 + 0.75f * 5 },
        { 0, 0.8f, 0.6f * 5 + 0.4f * 7 },
        { 0, 1.0f, 7.0f },
        { 0, -0.5f, 2.0f },
        { 0, 1.5f, 7.0f },
        // Two four-stage morphs in series.
        { 2, 0.5f, (0.75f * 3 + 0.75f * 5) * (0.75f * 13 + 0.75f * 17) },
        // Linear thirds over pairs, in the three modes that share them.
        { 4, 0.5f, 0.5f * p1 + 0.5f * p2 },
        { 4, 0.33333334f, p1 },
        { 28, 0.5f, 0.5f * p1 + 0.5f * p2 },
        { 29, 0.0f, p0 },
        { 3, 1.0f, p3 },
        // Bass morph: the first pair stays under the others, the last third ends on section 6.
        { 6, 0.5f, p0 + 0.5f * p1 + 0.5f * p2 },
        { 6, 1.0f, h[6] },
        // Shifty: complete at half the range, then always through sections 5 and 6.
        { 8, 0.25f, (0.5f * p0 + 0.5f * h[2] * h[3] * h[4]) * h[5] * h[6] },
        { 8, 0.7f, h[2] * h[3] * h[4] * h[5] * h[6] },
        // Transfer returns to the first pair.
        { 10, 0.0f, p0 },
        { 10, 1.0f, p0 },
        { 10, 0.5f, 0.5f * p1 + 0.5f * p2 },
        // Scatter: smooth in every third.
        { 12, 0.5f, 0.75f * p1 + 0.75f * p2 },
        { 12, 5.0f / 6.0f, 0.75f * p2 + 0.75f * p3 },
        // Two pairs in parallel, whatever the morph.
        { 14, 0.3f, p0 + p1 },
        // Barber: even against odd sections, the doubled position folded back.
        { 21, 0.0f, odds },
        { 21, 0.25f, evens },
        { 21, 0.5f, odds },
        { 21, 0.75f, evens },
        { 21, 1.0f, odds },
        { 21, 0.1f, 0.4f * evens + 0.6f * odds },
        // LP Barber: the first four against the last four.
        { 22, 0.25f, low },
        { 22, 0.5f, high },
        // Flutter: no doubling.
        { 23, 0.5f, low },
        { 23, 0.0f, high },
        { 23, 1.0f, high },
        { 23, 0.25f, 0.5f * low + 0.5f * high },
        // Seven sections in series.
        { 25, 0.4f, p0 * p1 * p2 * h[6] },
        // The first pair under every third.
        { 27, 0.5f, p0 + 0.5f * p1 + 0.5f * p2 },
        // No mode: flat.
        { 30, 0.5f, 1.0f },
        { 31, 0.5f, 1.0f },
        { -1, 0.5f, 1.0f },
    };

    for (const auto& c : cases)
    {
        const auto result = evaluate (c.mode, c.morph);
        EXPECT_NEAR (result.real(), c.expected, 2.0e-6f * std::abs (c.expected)) << "mode " << c.mode << " at " << c.morph;
        EXPECT_EQ (result.imag(), 0.0f);
    }

    // The fold of the doubled position: 0.6 lands where 0.1 does.
    EXPECT_NEAR (evaluate (21, 0.6f).real(), evaluate (21, 0.1f).real(), 1.0e-6f * odds);
}

TEST_F (ConstantSections, VowelGainsFollowTheTables)
{
    // The gain of each formant (or formant path) alone: its sections pass 1, all others 0.
    const auto gainsOf = [this] (int mode, float morph, float q, int numPaths, int sectionsPerPath) {
        std::vector<float> gains;

        for (int path = 0; path < numPaths; ++path)
        {
            std::vector<float> values (8, 0.0f);

            for (int s = 0; s < sectionsPerPath; ++s)
                values[(size_t) (path * sectionsPerPath + s)] = 1.0f;

            setSections ({ values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7] });
            gains.push_back (evaluate (mode, morph, q).real());
        }

        return gains;
    };

    const struct
    {
        int mode;
        float morph, q;
        std::vector<float> expected;
    } cases[] = {
        // 12 dB mid: the a column, then lifted towards 1 by the Q (0.875 g + 0.125 at Q 6).
        { 16, 0.0f, 0.707f, { 1.0f, 0.5f, 0.025118863f, 0.099999994f, 0.0031622774f } },
        { 16, 0.0f, 6.0f, { 1.0f, 0.5625f, 0.14698f, 0.2125f, 0.12777f } },
        // Exactly on the e point the e-to-i segment starts at t = 0.
        { 16, 0.25f, 0.707f, { 1.0f, 0.099999994f, 0.17782794f, 0.009999999f, 0.001584893f } },
        // Beyond the range the o-to-u segment goes on in a straight line, below zero if it falls.
        // clang-format off
        { 16, 1.1f, 0.707f, { 1.0f, 0.15848932f + 0.4f * (0.15848932f - 0.2818383f), 0.017782792f + 0.4f * (0.017782792f - 0.07943282f),
                              0.009999999f + 0.4f * (0.009999999f - 0.07943282f), 0.0009999999f + 0.4f * (0.0009999999f - 0.0031622774f) } },
        // clang-format on
        // 12 dB low-pass: no Q term, half-way between i and o.
        { 17, 0.625f, 6.0f, { 1.0f, 0.38145568f, 0.30300102f, 0.2837082f, 0.13891397f } },
        // 24 dB paths: g2 = k G2 0.875 + 0.125 and g3 = k G3 0.75 + 0.25 (k = 2 and 3 in the full mode).
        { 18, 1.0f, 0.707f, { 1.0f, 0.40170f, 0.40089f } },
        { 19, 0.5f, 0.707f, { 1.0f, 0.217828f * 0.875f + 0.125f, 0.17828f * 0.75f + 0.25f } },
        { 20, 0.0f, 0.707f, { 1.0f, 0.82667f, 0.475f } },
    };

    for (const auto& c : cases)
    {
        const int numPaths = (int) c.expected.size();
        const auto gains = gainsOf (c.mode, c.morph, c.q, numPaths, c.mode >= 18 ? 2 : 1);

        for (int k = 0; k < numPaths; ++k)
            EXPECT_NEAR (gains[(size_t) k], c.expected[(size_t) k], 2.0e-5f)
                << "mode " << c.mode << " at " << c.morph << ", gain " << k + 1;
    }
}

TEST_F (ConstantSections, ASingularSectionSpoilsOnlyItsOwnChannel)
{
    setSections ({ 1, 1, 1, 1, 1, 1, 1, 1 });

    // A first-order left record whose denominator 1 + a1 z^-1 vanishes at 0 Hz.
    filter.sections[1].setCoefficients ({ -1.0, 0.0, 0.0, 0.0, 1.0, 1 }, filter.sections[1].rightCoefficients());
    filter.mode.store (HVXMorphFilter::InternalMode::Crest);
    filter.lastMorph.store (0.1f);

    Complex left, right;
    HVXMorphFilterResponse::getComplexResponse (filter, 0.0f, left, right);

    EXPECT_FALSE (std::isfinite (left.real()) && std::isfinite (left.imag()));
    EXPECT_NEAR (right.real(), 1.0f, 1.0e-6f);
    EXPECT_EQ (right.imag(), 0.0f);
}
} // namespace
