/*
 * Drives the filter engines with harsh settings and checks two guarantees: the output stays
 * finite, and no memory is allocated once preparation is done. The finiteness tests build a new
 * filter for each parameter combination, prepare it, set it, run seeded noise through it in place
 * and scan the result. The allocation test instead keeps one set of filters alive over 200 blocks,
 * changing their parameters before each block and copying their state into a second set for
 * response queries. Its counter starts after the prepare calls, so that set-up cost stays out of
 * the count.
 */
#include "dsp/HVXMonoTPTFilter.h"
#include "dsp/HVXMultiFilter.h"
#include "dsp/HVXPhaserFilter.h"

#include "support/AllocationCounter.h"
#include "support/AudioTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace varnel::test;

namespace
{
constexpr int blockSize = 64;

// Catches NaN as well as both infinities, since std::isfinite is false for each of them.
bool allFinite (const std::vector<float>& samples)
{
    for (const auto x : samples)
        if (! std::isfinite (x))
            return false;

    return true;
}

template <int Cascade>
void runSectionWithExtremes (float sampleRate)
{
    // The list runs from 0 through Nyquist to far above it: at 44100 Hz that is 0, 1, 1000, 22050
    // and 1000000.
    const float cutoffs[] = { 0.0f, 1.0f, 1000.0f, sampleRate * 0.5f, 1.0e6f };
    const float qs[] = { 0.0707f, 36.0f, 100.0f };
    const float gains[] = { -120.0f, 24.0f };
    const float spreads[] = { -1.0f, 1.0f };

    std::vector<float> left (2048), right (2048);

    for (int type = 0; type < HVXIIRFilter::numResponseTypes; ++type)
        for (const auto cutoff : cutoffs)
            for (const auto q : qs)
                for (const auto gainDb : gains)
                    for (const auto spread : spreads)
                    {
                        // A new section per combination keeps filter state from one setting out of
                        // the next, so a failure belongs to the values printed with it.
                        HVXMultiFilter<Cascade> section;
                        section.prepare (sampleRate, (float) blockSize);
                        section.setParameters ((HVXIIRFilter::ResponseType) type, cutoff, q, spread, gainDb, false);

                        fillNoise (left.data(), 2048, 21);
                        fillNoise (right.data(), 2048, 22);

                        // 2048 samples make 32 blocks of 64, which gives recursive state time to
                        // grow if a setting is unstable.
                        for (int start = 0; start < 2048; start += blockSize)
                            section.processBlock (left.data() + start, right.data() + start, blockSize);

                        // ASSERT_TRUE leaves just this helper, so the calling test still goes on
                        // with its next cascade or rate.
                        ASSERT_TRUE (allFinite (left) && allFinite (right))
                            << "cascade " << Cascade << " rate " << sampleRate << " type " << type << " cutoff " << cutoff
                            << " Q " << q << " gain " << gainDb << " spread " << spread;
                    }
}
} // namespace

TEST (EngineSafety, BiquadSectionsStayFiniteAtExtremeParameters)
{
    for (const auto sampleRate : { 44100.0f, 192000.0f })
    {
        runSectionWithExtremes<0> (sampleRate);
        runSectionWithExtremes<1> (sampleRate);
    }
}

TEST (EngineSafety, StateVariableStagesAndPhaserStayFiniteAtExtremeParameters)
{
    std::vector<float> left (4096), right (4096);

    for (const auto sampleRate : { 44100.0f, 192000.0f })
    {
        for (const int type : { 0, 1, 2, 3, 8 })
            for (const auto cutoff : { 0.0f, 1.0f, sampleRate, 1.0e6f })
                for (const auto q : { 0.0707f, 36.0f, 100.0f })
                {
                    HVXMonoTPTFilter stage;
                    stage.prepare (sampleRate, (float) blockSize);
                    stage.setParameters ((HVXMonoTPTFilter::OutputType) type, cutoff, q);
                    fillNoise (left.data(), 4096, 23);

                    for (auto& x : left)
                        x = stage.processSample (x);

                    ASSERT_TRUE (allFinite (left)) << "type " << type << " cutoff " << cutoff << " Q " << q;
                }

        for (int variant = 0; variant < HVXPhaserFilter::numVariants; ++variant)
            for (const auto feedback : { -0.99999f, 0.99999f })
                for (const auto proportion : { 0.0f, 1.0f })
                    for (const auto frequency : { 1.0f, sampleRate })
                    {
                        auto phaser = std::make_unique<HVXPhaserFilter>();
                        phaser->prepare (sampleRate, (float) blockSize);
                        phaser->setVariant (variant);
                        phaser->setFeedbackAmount (feedback);

                        // The stages are set directly, so the frequency is capped here first; a
                        // request at the full sample rate becomes maxFrequency if that is lower.
                        const auto stageFrequency = std::min (frequency, phaser->maxFrequency);
                        const auto q = phaser->qRange.convertFrom0to1 (proportion);

                        // numStages is read after setVariant, because the variant decides how many
                        // stages there are to set.
                        for (size_t j = 0; j < phaser->numStages.load(); ++j)
                        {
                            phaser->stagesLeft[j].setParameters (HVXMonoTPTFilter::AllPass, stageFrequency, q);
                            phaser->stagesRight[j].setParameters (HVXMonoTPTFilter::AllPass, stageFrequency, q);
                        }

                        fillNoise (left.data(), 4096, 24);
                        fillNoise (right.data(), 4096, 25);

                        for (size_t i = 0; i < left.size(); ++i)
                            phaser->processSample (left[i], right[i]);

                        ASSERT_TRUE (allFinite (left) && allFinite (right))
                            << "variant " << variant << " feedback " << feedback << " Q " << q << " frequency " << stageFrequency;
                    }
    }
}

TEST (EngineSafety, NothingAllocatesAfterPrepare)
{
    constexpr float sampleRate = 48000.0f;

    HVXMultiFilter<0> single, singleCopy;
    HVXMultiFilter<1> doubled, doubledCopy;
    HVXMonoTPTFilter stage, stageCopy;
    auto phaser = std::make_unique<HVXPhaserFilter>();
    auto phaserCopy = std::make_unique<HVXPhaserFilter>();

    single.prepare (sampleRate, (float) blockSize);
    doubled.prepare (sampleRate, (float) blockSize);
    stage.prepare (sampleRate, (float) blockSize);
    phaser->prepare (sampleRate, (float) blockSize);

    std::vector<float> left (blockSize), right (blockSize);
    juce::Random random (26);

    // Must come after the vectors, the heap-built phasers and the prepare calls, or their
    // allocations would be counted.
    ScopedAllocationCounter counter;

    for (int block = 0; block < 200; ++block)
    {
        fillNoise (left.data(), blockSize, block);
        fillNoise (right.data(), blockSize, block + 1);

        const auto type = (HVXIIRFilter::ResponseType) (block % HVXIIRFilter::numResponseTypes);
        const auto cutoff = 20.0f + 20000.0f * random.nextFloat();
        // Draws Q from 0.5 to 10.5, spread from -0.5 to 0.5 and gain from -30 to 10, and passes
        // true for the last argument on each seventh block.
        single.setParameters (type, cutoff, 0.5f + 10.0f * random.nextFloat(), random.nextFloat() - 0.5f,
                              -30.0f + 40.0f * random.nextFloat(), block % 7 == 0);
        single.processBlock (left.data(), right.data(), blockSize);

        doubled.setTypeAndFrequency (type, cutoff);
        for (int i = 0; i < blockSize; ++i)
            doubled.processSamplePair (left[(size_t) i], right[(size_t) i]);

        stage.setParameters ((HVXMonoTPTFilter::OutputType) (block % 4), cutoff, 2.0f);
        for (auto& x : left)
            x = stage.processSample (x);

        // Integer division holds a variant for 25 blocks, so 200 blocks step through 0 to 7 and
        // variant changes fall inside the counted span.
        phaser->setVariant (block / 25);
        phaser->setFeedbackAmount (random.nextFloat() * 1.9f - 0.95f);
        for (size_t j = 0; j < phaser->numStages.load(); ++j)
        {
            phaser->stagesLeft[j].setParameters (HVXMonoTPTFilter::AllPass, cutoff, 0.5f);
            // The right channel runs at 1.5 times the left, so a cutoff of 20000 asks for 30000,
            // above the 24000 Hz Nyquist.
            phaser->stagesRight[j].setParameters (HVXMonoTPTFilter::AllPass, cutoff * 1.5f, 0.5f);
        }
        for (int i = 0; i < blockSize; ++i)
            phaser->processSample (left[(size_t) i], right[(size_t) i]);

        // What the response display does on the message thread.
        std::complex<float> l, r;
        HVXTPTResponses responses;
        // The copies get no prepare call of their own; copyFrom runs before each query so that it
        // describes the current block's settings.
        singleCopy.copyFrom (single);
        singleCopy.getComplexResponse (cutoff, l, r);
        doubledCopy.copyFrom (doubled);
        doubledCopy.getComplexResponse (cutoff, l, r);
        stageCopy.copyFrom (stage);
        stageCopy.getComplexResponses (responses, cutoff, sampleRate);
        phaserCopy->copyFrom (*phaser);
    }

    EXPECT_EQ (counter.getCount(), 0u);
}
