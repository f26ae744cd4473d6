#include "dsp/HVXVarnelFilter.h"

#include "dsp/HVXFilterTypeSetup.h"
#include "support/AllocationCounter.h"
#include "support/AudioTestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

using namespace varnel::test;

namespace
{
constexpr float sampleRate = 48000.0f;
constexpr int blockSize = 64;

std::unique_ptr<HVXVarnelFilter> makeFilter()
{
    auto filter = std::make_unique<HVXVarnelFilter>();
    filter->prepare (sampleRate, (float) blockSize);
    return filter;
}

bool combLinesAreSilent (const HVXVarnelFilter& filter)
{
    for (const auto* comb : { &filter.combBank.combA, &filter.combBank.combB })
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < comb->delayLength; ++i)
                if (comb->delayLine.getSample (channel, i) != 0.0f)
                    return false;

    return true;
}

bool sectionIsSilent (const HVXVarnelFilter::Section& section)
{
    for (const auto& stage : section.stages)
        if (stage.s1 != 0.0 || stage.s2 != 0.0)
            return false;

    return true;
}

// Runs a few blocks of noise through the type in force so that every engine memory holds signal.
void fillWithNoise (HVXVarnelFilter& filter, int32_t mode, float resonance = 0.5f)
{
    std::vector<float> left (blockSize), right (blockSize);

    for (int block = 0; block < 40; ++block)
    {
        fillNoise (left.data(), blockSize, block, 0.5f);
        fillNoise (right.data(), blockSize, block + 1000, 0.5f);
        HVXFilterTypeSetup::process (filter, mode, 800.0f, resonance, 0.2f, 0.4f, left.data(), right.data(), blockSize);
    }
}
} // namespace

TEST (HVXVarnelFilter, ConstructionDefaults)
{
    HVXVarnelFilter filter;
    EXPECT_EQ (filter.mode, -1);
    EXPECT_EQ (filter.engine, HVXFilterEngine::Cascade);
    EXPECT_EQ (filter.cutoff, 650.0f);
    EXPECT_EQ (filter.resonance, 0.0f);
    EXPECT_EQ (filter.spread, 0.0f);
    EXPECT_EQ (filter.morph, 0.0f);
    EXPECT_EQ (filter.numActiveSections, 0u);
    EXPECT_TRUE (filter.smoothingEnabled);
    EXPECT_FALSE (filter.displayChanged.load());

    for (float q : filter.sectionQ)
        EXPECT_EQ (q, 0.70710677f);
}

TEST (HVXVarnelFilter, FilterModeNamesFollowTheMenu)
{
    EXPECT_STREQ (HVXFilterMode::getName (HVXFilterMode::LowPass6), "LP 6");
    EXPECT_STREQ (HVXFilterMode::getName (HVXFilterMode::Peak), "Peak");
    EXPECT_STREQ (HVXFilterMode::getName (HVXFilterMode::Morph12), "Morph 12");
    EXPECT_STREQ (HVXFilterMode::getName (HVXFilterMode::SeriesEven), "Series Even");
    EXPECT_STREQ (HVXFilterMode::getName (HVXFilterMode::DualBandPass), "Dual BP");
    EXPECT_STREQ (HVXFilterMode::getName (HVXFilterMode::CombMinus), "Comb -");
    EXPECT_STREQ (HVXFilterMode::getName (HVXFilterMode::BandPassFlange), "BP Flange");
    EXPECT_STREQ (HVXFilterMode::getName (HVXFilterMode::Phaser8Minus), "Phaser 8 -");
    EXPECT_STREQ (HVXFilterMode::getName (-1), "");
    EXPECT_STREQ (HVXFilterMode::getName (59), "");
}

TEST (HVXVarnelFilter, EngineMappingOverTheWholeRange)
{
    for (int32_t requested = -1; requested <= 60; ++requested)
    {
        const int32_t expected = requested < 17 ? HVXFilterEngine::Cascade
                               : requested <= 37 ? HVXFilterEngine::Morph
                               : requested <= 50 ? HVXFilterEngine::Comb
                               : requested <= 58 ? HVXFilterEngine::Phaser
                                                 : HVXFilterEngine::Cascade;
        EXPECT_EQ (HVXFilterEngine::forMode (requested), expected) << requested;

        auto filter = makeFilter();
        filter->setFilterMode (requested);
        EXPECT_EQ (filter->engine, expected) << requested;
        EXPECT_EQ (filter->mode, requested) << requested;

        // The stored mode is clamped before the comparison, so only a first mode of 0 is no change.
        EXPECT_EQ (filter->displayChanged.load(), requested != 0) << requested;
    }
}

TEST (HVXVarnelFilter, OutOfRangeModesCompareAgainstTheClampedStoredMode)
{
    auto filter = makeFilter();
    filter->setFilterMode (60);
    EXPECT_TRUE (filter->displayChanged.exchange (false));

    // 60 is stored as it is but clamped to 58 before the next comparison: a change every time.
    filter->setFilterMode (60);
    EXPECT_TRUE (filter->displayChanged.exchange (false));
    EXPECT_EQ (filter->engine, HVXFilterEngine::Cascade);
}

TEST (HVXVarnelFilter, AValidModeAfterAnOutOfRangeOneGetsItsEngine)
{
    // After 60 the stored mode clamps to 58, so asking for 58 finds no change; the phaser must
    // still take over from the cascade that served 60.
    auto filter = makeFilter();
    fillWithNoise (*filter, 60);
    filter->displayChanged = false;

    filter->setFilterMode (HVXFilterMode::Phaser8Minus);
    EXPECT_EQ (filter->mode, HVXFilterMode::Phaser8Minus);
    EXPECT_EQ (filter->engine, HVXFilterEngine::Phaser);
    EXPECT_TRUE (filter->displayChanged.exchange (false));

    // The same holds below the range: -1 then 0 stays with the cascade and changes nothing.
    filter->setFilterMode (-1);
    filter->displayChanged = false;
    filter->setFilterMode (0);
    EXPECT_EQ (filter->engine, HVXFilterEngine::Cascade);
    EXPECT_FALSE (filter->displayChanged.load());
}

TEST (HVXVarnelFilter, SameModeDoesNothingEvenAfterTheDisplayClearedTheFlag)
{
    auto filter = makeFilter();
    fillWithNoise (*filter, HVXFilterMode::CombPlus);
    EXPECT_TRUE (filter->displayChanged.exchange (false));
    ASSERT_FALSE (combLinesAreSilent (*filter));

    filter->setFilterMode (HVXFilterMode::CombPlus);
    EXPECT_FALSE (filter->displayChanged.load());
    EXPECT_FALSE (combLinesAreSilent (*filter));
}

TEST (HVXVarnelFilter, AModeChangeClearsEveryEnginesMemories)
{
    auto filter = makeFilter();

    // Every engine set up by running its types, then signal pushed through all of them at once.
    fillWithNoise (*filter, HVXFilterMode::LowPass48);
    fillWithNoise (*filter, HVXFilterMode::Morph24);
    fillWithNoise (*filter, HVXFilterMode::Phaser8Plus);
    fillWithNoise (*filter, HVXFilterMode::LowPassAura);

    std::vector<float> left (blockSize), right (blockSize);
    fillNoise (left.data(), blockSize, 7);
    fillNoise (right.data(), blockSize, 8);

    for (auto& section : filter->sections)
        section.processBlock (left.data(), right.data(), blockSize);

    for (int i = 0; i < blockSize; ++i)
    {
        filter->morphFilter.processSample (left[(size_t) i], right[(size_t) i]);
        filter->phaser.processSample (left[(size_t) i], right[(size_t) i]);
    }

    ASSERT_FALSE (combLinesAreSilent (*filter));
    ASSERT_FALSE (sectionIsSilent (filter->sections[3]));
    ASSERT_FALSE (sectionIsSilent (filter->morphFilter.sections[0]));
    ASSERT_NE (filter->phaser.stagesLeft[0].state1, 0.0f);

    // Switching to "LP 6" clears the comb lines although the bank is left, and every other memory.
    filter->setFilterMode (HVXFilterMode::LowPass6);
    EXPECT_TRUE (combLinesAreSilent (*filter));

    for (const auto& section : filter->sections)
        EXPECT_TRUE (sectionIsSilent (section));

    for (const auto& section : filter->morphFilter.sections)
        EXPECT_TRUE (sectionIsSilent (section));

    for (const auto& section : filter->combBank.sections)
        EXPECT_TRUE (sectionIsSilent (section));

    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ (filter->phaser.stagesLeft[i].state1, 0.0f);
        EXPECT_EQ (filter->phaser.stagesLeft[i].state2, 0.0f);
        EXPECT_EQ (filter->phaser.stagesRight[i].state1, 0.0f);
        EXPECT_EQ (filter->phaser.stagesRight[i].state2, 0.0f);
    }

    EXPECT_TRUE (sectionIsSilent (filter->phaser.dcBlocker));

    // Parameters are kept: the comb engine comes back with the set-up of its last block.
    EXPECT_EQ (filter->combBank.routing, 4);
    EXPECT_EQ (filter->engine, HVXFilterEngine::Cascade);
}

TEST (HVXVarnelFilter, SwitchingFromLowPass6ToCombPlusClearsTheCombLines)
{
    auto filter = makeFilter();
    fillWithNoise (*filter, HVXFilterMode::CombPlus);
    fillWithNoise (*filter, HVXFilterMode::LowPass6);

    // Signal written into the idle bank behind the filter's back stays until the next change.
    float l = 1.0f, r = 1.0f;
    filter->combBank.processSample (l, r);
    ASSERT_FALSE (combLinesAreSilent (*filter));

    filter->setFilterMode (HVXFilterMode::CombPlus);
    EXPECT_TRUE (combLinesAreSilent (*filter));
    EXPECT_EQ (filter->engine, HVXFilterEngine::Comb);
}

TEST (HVXVarnelFilter, ResonanceAndMorphAreClampedPerTypeRange)
{
    const struct { int32_t mode; float resonance, morph, expectedResonance, expectedMorph; } cases[] = {
        { HVXFilterMode::BandPass12, -0.5f, 0.5f, 0.0f, 0.5f },
        { HVXFilterMode::FlangePlus, -0.5f, -0.3f, -0.5f, 0.0f },
        { HVXFilterMode::Phaser4Plus, -2.0f, -0.3f, -1.0f, -0.3f },
        { HVXFilterMode::BassMorph, 2.0f, -0.3f, 1.0f, 0.0f },
        { HVXFilterMode::Phaser8Minus, 0.7f, -5.0f, 0.7f, -1.0f },
        { HVXFilterMode::CombPlus, 1.5f, 1.5f, 1.0f, 1.0f },
        { 60, -0.5f, -0.5f, 0.0f, 0.0f },
        { -1, 1.5f, 1.5f, 1.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        auto filter = makeFilter();
        filter->setFilterMode (c.mode);
        filter->setParameters (30000.0f, c.resonance, -3.0f, c.morph);

        EXPECT_EQ (filter->resonance, c.expectedResonance) << c.mode;
        EXPECT_EQ (filter->morph, c.expectedMorph) << c.mode;
        EXPECT_EQ (filter->cutoff, 30000.0f);
        EXPECT_EQ (filter->spread, -3.0f); // stored unclamped

        EXPECT_EQ (filter->values[0].getTargetValue(), 30000.0f);
        EXPECT_EQ (filter->values[1].getTargetValue(), c.expectedResonance);
        EXPECT_EQ (filter->values[2].getTargetValue(), -3.0f);
        EXPECT_EQ (filter->values[3].getTargetValue(), c.expectedMorph);
    }
}

TEST (HVXVarnelFilter, ParametersRampUnlessSmoothingIsOff)
{
    auto filter = makeFilter();
    filter->setFilterMode (HVXFilterMode::Morph12);
    filter->setParameters (1000.0f, 0.5f, 0.1f, 0.3f);

    for (auto& value : filter->values)
        EXPECT_TRUE (value.isSmoothing());

    filter->smoothingEnabled = false;
    filter->setParameters (2000.0f, 0.25f, 0.2f, 0.4f);
    EXPECT_FALSE (filter->values[0].isSmoothing());
    EXPECT_EQ (filter->values[0].getCurrentValue(), 2000.0f);
    EXPECT_EQ (filter->values[3].getCurrentValue(), 0.4f);
}

TEST (HVXVarnelFilter, CascadeWithoutSectionsPassesTheBlockUnchanged)
{
    auto filter = makeFilter();
    std::vector<float> left (blockSize), right (blockSize);
    fillNoise (left.data(), blockSize, 1);
    fillNoise (right.data(), blockSize, 2);
    const auto originalLeft = left;
    const auto originalRight = right;

    for (int32_t mode : { 0, 60, -1 })
    {
        filter->setFilterMode (mode);
        filter->processBlock (left.data(), right.data(), blockSize);
        EXPECT_EQ (left, originalLeft) << mode;
        EXPECT_EQ (right, originalRight) << mode;
    }
}

TEST (HVXVarnelFilter, CascadeRunsTheActiveSectionsOneAfterAnother)
{
    // Two sections over the whole block equal the two sections run block after block by hand.
    auto filter = makeFilter();
    HVXVarnelFilter::Section first, second;
    first.prepare (sampleRate, (float) blockSize);
    second.prepare (sampleRate, (float) blockSize);

    filter->setFilterMode (HVXFilterMode::LowPass24);
    filter->numActiveSections = 2;
    filter->sections[0].setParameters (HVXIIRFilter::ResponseType::LowPass2, 500.0f, 0.54f, 0.3f, 0.0f, false);
    filter->sections[1].setParameters (HVXIIRFilter::ResponseType::LowPass2, 500.0f, 1.3f, 0.3f, 0.0f, false);
    first.setParameters (HVXIIRFilter::ResponseType::LowPass2, 500.0f, 0.54f, 0.3f, 0.0f, false);
    second.setParameters (HVXIIRFilter::ResponseType::LowPass2, 500.0f, 1.3f, 0.3f, 0.0f, false);

    std::vector<float> left (blockSize), right (blockSize);
    fillNoise (left.data(), blockSize, 3);
    fillNoise (right.data(), blockSize, 4);
    auto expectedLeft = left, expectedRight = right;

    filter->processBlock (left.data(), right.data(), blockSize);
    first.processBlock (expectedLeft.data(), expectedRight.data(), blockSize);
    second.processBlock (expectedLeft.data(), expectedRight.data(), blockSize);

    EXPECT_EQ (left, expectedLeft);
    EXPECT_EQ (right, expectedRight);
}

TEST (HVXVarnelFilter, CombEngineRunsTheBankFrameByFrame)
{
    auto filter = makeFilter();
    HVXCombFilterBank reference;
    reference.prepare (sampleRate, (float) blockSize);

    filter->setFilterMode (HVXFilterMode::LowPassComb);

    for (auto* bank : { &filter->combBank, &reference })
    {
        bank->combType = 6;
        bank->frequencyLeft = bank->frequencyRight = 300.0f;
        bank->configureLowpassVoicing (2000.0f, 0.6f, 0.2f, 0.1f, false);
    }

    std::vector<float> left (blockSize), right (blockSize);
    fillNoise (left.data(), blockSize, 5);
    fillNoise (right.data(), blockSize, 6);
    auto expectedLeft = left, expectedRight = right;

    filter->processBlock (left.data(), right.data(), blockSize);

    for (int i = 0; i < blockSize; ++i)
        reference.processSample (expectedLeft[(size_t) i], expectedRight[(size_t) i]);

    EXPECT_EQ (left, expectedLeft);
    EXPECT_EQ (right, expectedRight);
}

// Every type, driven like the filter node drives it, with parameters at the ends of their ranges
// and changed every block: nothing allocates and every output sample stays finite.
TEST (HVXVarnelFilter, SweepOverAllModesWithExtremeParametersAllocatesNothingAndStaysFinite)
{
    struct Setting { float cutoff, resonance, spread, morph; };
    const Setting settings[] = {
        { 20.0f, 1.0f, 1.0f, 1.0f },
        { 24000.0f, 1.0f, -1.0f, -1.0f },
        { 1.0f, -1.0f, 1.0f, 0.0f },
        { 40000.0f, -1.0f, -1.0f, 1.0f },
        { 1000.0f, 0.0f, 0.0f, 0.5f },
        { 8.0f, 1.0f, 0.0f, -1.0f },
    };

    auto filter = makeFilter();
    std::vector<float> left (blockSize), right (blockSize);

    for (int32_t mode = 0; mode < HVXFilterMode::numModes; ++mode)
    {
        size_t allocations = 0;
        bool finite = true;

        {
            ScopedAllocationCounter counter;

            for (int block = 0; block < 200; ++block)
            {
                const auto& s = settings[(size_t) (block / 20) % std::size (settings)];

                for (int i = 0; i < blockSize; ++i)
                {
                    // Loud noise with a full-scale DC step now and then.
                    const float dc = (block / 7) % 2 == 0 ? 1.0f : -1.0f;
                    left[(size_t) i] = dc + 2.0f * (float) std::sin (0.37 * (block * blockSize + i));
                    right[(size_t) i] = -dc + 2.0f * (float) std::cos (0.011 * (block * blockSize + i));
                }

                HVXFilterTypeSetup::process (*filter, mode, s.cutoff, s.resonance, s.spread, s.morph, left.data(), right.data(), blockSize);

                for (int i = 0; i < blockSize; ++i)
                    finite = finite && std::isfinite (left[(size_t) i]) && std::isfinite (right[(size_t) i]);
            }

            allocations = counter.getCount();
        }

        EXPECT_EQ (allocations, 0u) << HVXFilterMode::getName (mode);
        EXPECT_TRUE (finite) << HVXFilterMode::getName (mode);
    }
}

TEST (HVXVarnelFilter, DisplayCopyTakesTheSourcesStateAndResponses)
{
    auto source = makeFilter();
    std::vector<float> left (blockSize), right (blockSize);

    for (int32_t mode : { (int32_t) HVXFilterMode::LowPass36, (int32_t) HVXFilterMode::HighPassComb })
    {
        for (int block = 0; block < 20; ++block)
        {
            fillNoise (left.data(), blockSize, block);
            fillNoise (right.data(), blockSize, block + 50);
            HVXFilterTypeSetup::process (*source, mode, 700.0f, 0.4f, -0.3f, 0.6f, left.data(), right.data(), blockSize);
        }

        auto copy = std::make_unique<HVXVarnelFilter>();
        copy->copyFrom (*source);

        EXPECT_EQ (copy->mode.load(), mode);
        EXPECT_EQ (copy->engine.load(), source->engine.load());
        EXPECT_EQ (copy->cutoff.load(), 700.0f);
        EXPECT_EQ (copy->resonance.load(), 0.4f);
        EXPECT_EQ (copy->spread.load(), -0.3f);
        EXPECT_EQ (copy->morph.load(), 0.6f);
        EXPECT_EQ (copy->values[0].getCurrentValue(), 700.0f);
        EXPECT_EQ (copy->numActiveSections.load(), source->numActiveSections.load());
        EXPECT_EQ (copy->sampleRate, sampleRate);
        EXPECT_FALSE (copy->displayChanged.load());

        for (size_t i = 0; i < HVXVarnelFilter::maxSections; ++i)
        {
            EXPECT_EQ (copy->sectionQ[i].load(), source->sectionQ[i].load());

            std::complex<float> expectedLeft, expectedRight, l, r;
            source->sections[i].getComplexResponse (1000.0f, expectedLeft, expectedRight);
            copy->sections[i].getComplexResponse (1000.0f, l, r);
            EXPECT_EQ (l, expectedLeft);
            EXPECT_EQ (r, expectedRight);
        }

        std::complex<float> expectedLeft, expectedRight, l, r;
        source->combBank.getResponse (1234.0f, expectedLeft, expectedRight);
        copy->combBank.getResponse (1234.0f, l, r);
        EXPECT_EQ (l, expectedLeft);
        EXPECT_EQ (r, expectedRight);
    }
}

// The response display polls the display flags of the audio-side filter and takes display copies
// from the message thread while the audio thread runs it. Under ThreadSanitizer this shows that
// the flags and every field the copy reads are race-free.
TEST (HVXVarnelFilter, DisplayFlagsAndCopiesAreRaceFreeAgainstTheAudioThread)
{
    auto filter = makeFilter();
    std::atomic<bool> running { true };
    std::atomic<bool> started { false };
    std::atomic<int> seen { 0 };

    std::thread display ([&]
    {
        auto copy = std::make_unique<HVXVarnelFilter>();
        started = true;

        while (running.load())
        {
            int count = 0;
            count += filter->displayChanged.exchange (false) ? 1 : 0;
            count += filter->phaser.displayChanged.exchange (false) ? 1 : 0;
            count += filter->combBank.combA.displayChanged.exchange (false) ? 1 : 0;
            count += filter->combBank.combB.displayChanged.exchange (false) ? 1 : 0;
            count += filter->morphFilter.morphChanged.exchange (false) ? 1 : 0;

            for (auto& section : filter->sections)
                count += section.coefficientsChanged.exchange (false) ? 1 : 0;

            for (auto& section : filter->combBank.sections)
                count += section.coefficientsChanged.exchange (false) ? 1 : 0;

            if (count > 0)
            {
                copy->copyFrom (*filter);
                std::complex<float> l, r;
                copy->combBank.getResponse (440.0f, l, r);
            }

            seen += count;
            std::this_thread::yield();
        }
    });

    std::vector<float> left (blockSize), right (blockSize);
    const int32_t modes[] = { HVXFilterMode::LowPassAura, HVXFilterMode::Phaser6Minus,
                              HVXFilterMode::LowPass48, HVXFilterMode::VowelMid24 };

    // The display thread may be scheduled late (under Wine it can miss a whole short run): the
    // blocks start once it runs and go on past their number until it has seen a change.
    while (! started.load())
        std::this_thread::yield();

    constexpr int blocks = 3000;
    constexpr int mostBlocks = 100 * blocks;

    for (int block = 0; block < mostBlocks && (block < blocks || seen.load() == 0); ++block)
    {
        fillNoise (left.data(), blockSize, block);
        fillNoise (right.data(), blockSize, block + 1);
        const int32_t mode = modes[(block / 50) % 4];
        HVXFilterTypeSetup::process (*filter, mode, 300.0f + (float) (block % 50) * 40.0f, 0.6f, 0.2f, 0.5f, left.data(), right.data(), blockSize);
    }

    running = false;
    display.join();
    EXPECT_GT (seen.load(), 0);
}
