/*
 * Tests how the filter picks one of four engines from the mode, what it clears when the mode
 * changes, how it limits parameters and how it runs a block. Some tests go through configure and
 * processBlock as a caller would; others use the access classes to take one step alone or to fill
 * memories directly. Block output is compared exactly with sections or a bank run by hand. The
 * last tests cover allocation, copies for the display and reading from a second thread.
 */
#include "dsp/HVXVarnelFilter.h"

#include "support/AllocationCounter.h"
#include "support/AudioTestHelpers.h"
#include "support/HVXCombFilterBankTestAccess.h"
#include "support/HVXVarnelFilterTestAccess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

using namespace varnel::test;
using Access = HVXVarnelFilterTestAccess;
using BankAccess = HVXCombFilterBankTestAccess;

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

// Compares with exact zero over the whole delay length of both combs and both channels, because a
// cleared line holds zeros and not merely small values.
bool combLinesAreSilent (const HVXVarnelFilter& filter)
{
    for (const auto* comb : { &filter.getCombBank().getCombA(), &filter.getCombBank().getCombB() })
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < comb->delayLength; ++i)
                if (comb->delayLine.getSample (channel, i) != 0.0f)
                    return false;

    return true;
}

bool sectionIsSilent (const HVXVarnelFilter::Section& section)
{
    for (const auto& stage : section.stages())
        if (stage.s1 != 0.0 || stage.s2 != 0.0)
            return false;

    return true;
}

// Runs a few blocks of noise through the type in force so that every engine memory holds signal.
void fillWithNoise (HVXVarnelFilter& filter, HVXFilterMode mode, float resonance = 0.5f)
{
    std::vector<float> left (blockSize), right (blockSize);

    for (int block = 0; block < 40; ++block)
    {
        // The seeds differ between blocks and between channels, so left and right never carry the
        // same noise.
        fillNoise (left.data(), blockSize, block, 0.5f);
        fillNoise (right.data(), blockSize, block + 1000, 0.5f);
        // Configuring before every block repeats the same mode, which is no change after the first
        // block, so the memories go on filling and still hold signal on return.
        filter.configure (mode, 800.0f, resonance, 0.2f, 0.4f);
        filter.processBlock (left.data(), right.data(), blockSize);
    }
}
} // namespace

TEST (HVXVarnelFilter, ConstructionDefaults)
{
    HVXVarnelFilter filter;
    EXPECT_EQ (HVXFilterModes::toStored (filter.getMode()), -1);
    EXPECT_EQ (filter.getEngine(), HVXFilterEngine::Cascade);
    EXPECT_EQ (filter.getCutoff(), 650.0f);
    EXPECT_EQ (filter.getResonance(), 0.0f);
    EXPECT_EQ (filter.getSpread(), 0.0f);
    EXPECT_EQ (filter.getMorph(), 0.0f);
    EXPECT_EQ (filter.getNumActiveSections(), 0u);
    EXPECT_TRUE (filter.isSmoothingEnabled());
    EXPECT_FALSE (Access::displayChanged (filter).load());

    // All sections start with a Q of 1 / sqrt (2), although none of them is active yet.
    for (size_t i = 0; i < HVXVarnelFilter::maxSections; ++i)
        EXPECT_EQ (filter.getSectionQ (i), 0.70710677f);
}

TEST (HVXVarnelFilter, EngineMappingOverTheWholeRange)
{
    // Starts below the first mode and ends past the last, so the fallback is covered too: 59 and
    // 60 lie beyond the phaser's last mode, 58, and go back to the cascade.
    for (int32_t requested = -1; requested <= 60; ++requested)
    {
        const auto expected = requested < 17    ? HVXFilterEngine::Cascade
                              : requested <= 37 ? HVXFilterEngine::Morph
                              : requested <= 50 ? HVXFilterEngine::Comb
                              : requested <= 58 ? HVXFilterEngine::Phaser
                                                : HVXFilterEngine::Cascade;
        EXPECT_EQ (HVXFilterModes::engineOf (HVXFilterMode (requested)), expected) << requested;

        // A new filter for each request, since the change flag depends on the mode stored before
        // it.
        auto filter = makeFilter();
        Access::setFilterMode (*filter, HVXFilterMode (requested));
        EXPECT_EQ (filter->getEngine(), expected) << requested;
        EXPECT_EQ (HVXFilterModes::toStored (filter->getMode()), requested) << requested;

        // The stored mode is clamped before the comparison, so only a first mode of 0 is no change.
        EXPECT_EQ (Access::displayChanged (*filter).load(), requested != 0) << requested;
    }
}

TEST (HVXVarnelFilter, OutOfRangeModesCompareAgainstTheClampedStoredMode)
{
    auto filter = makeFilter();
    Access::setFilterMode (*filter, HVXFilterMode (60));
    // The exchange reads and clears the flag in one step, so the next check sees only what the
    // second request does.
    EXPECT_TRUE (Access::displayChanged (*filter).exchange (false));

    // 60 is stored as it is but clamped to 58 before the next comparison: a change every time.
    Access::setFilterMode (*filter, HVXFilterMode (60));
    EXPECT_TRUE (Access::displayChanged (*filter).exchange (false));
    EXPECT_EQ (filter->getEngine(), HVXFilterEngine::Cascade);
}

TEST (HVXVarnelFilter, AValidModeAfterAnOutOfRangeOneGetsItsEngine)
{
    // After 60 the stored mode clamps to 58, so asking for 58 finds no change; the phaser must
    // still take over from the cascade that served 60.
    auto filter = makeFilter();
    fillWithNoise (*filter, HVXFilterMode (60));
    // Running mode 60 has raised the flag; it is cleared so that the check below can only see the
    // switch to 58.
    Access::displayChanged (*filter) = false;

    Access::setFilterMode (*filter, HVXFilterMode::Phaser8Minus);
    EXPECT_EQ (filter->getMode(), HVXFilterMode::Phaser8Minus);
    EXPECT_EQ (filter->getEngine(), HVXFilterEngine::Phaser);
    EXPECT_TRUE (Access::displayChanged (*filter).exchange (false));

    // The same holds below the range: -1 then 0 stays with the cascade and changes nothing.
    Access::setFilterMode (*filter, HVXFilterMode (-1));
    Access::displayChanged (*filter) = false;
    Access::setFilterMode (*filter, HVXFilterMode::LowPass6);
    EXPECT_EQ (filter->getEngine(), HVXFilterEngine::Cascade);
    EXPECT_FALSE (Access::displayChanged (*filter).load());
}

// Whether a mode is new is decided by the stored mode and not by the flag, so a display that has
// taken the flag doesn't cause another clearing. The signal still in the comb lines proves that
// the repeated request left them alone.
TEST (HVXVarnelFilter, SameModeDoesNothingEvenAfterTheDisplayClearedTheFlag)
{
    auto filter = makeFilter();
    fillWithNoise (*filter, HVXFilterMode::CombPlus);
    EXPECT_TRUE (Access::displayChanged (*filter).exchange (false));
    ASSERT_FALSE (combLinesAreSilent (*filter));

    Access::setFilterMode (*filter, HVXFilterMode::CombPlus);
    EXPECT_FALSE (Access::displayChanged (*filter).load());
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

    // Each mode change above wiped what the engine before had collected, so only the comb bank of
    // the last type still holds signal. The other engines are therefore run by hand here, without
    // a mode change in between.
    std::vector<float> left (blockSize), right (blockSize);
    fillNoise (left.data(), blockSize, 7);
    fillNoise (right.data(), blockSize, 8);

    for (size_t i = 0; i < HVXVarnelFilter::maxSections; ++i)
        Access::section (*filter, i).processBlock (left.data(), right.data(), blockSize);

    for (int i = 0; i < blockSize; ++i)
    {
        Access::morphFilter (*filter).processSample (left[(size_t) i], right[(size_t) i]);
        Access::phaser (*filter).processSample (left[(size_t) i], right[(size_t) i]);
    }

    const auto& phaser = filter->getPhaser();
    // These checks come before the switch because the silence tests below would prove nothing if
    // the memories had been empty from the start.
    ASSERT_FALSE (combLinesAreSilent (*filter));
    ASSERT_FALSE (sectionIsSilent (filter->getSection (3)));
    ASSERT_FALSE (sectionIsSilent (filter->getMorphFilter().sections[0]));
    ASSERT_NE (phaser.stagesLeft[0].state1, 0.0f);

    // Switching to "LP 6" clears the comb lines although the bank is left, and every other memory.
    Access::setFilterMode (*filter, HVXFilterMode::LowPass6);
    EXPECT_TRUE (combLinesAreSilent (*filter));

    for (size_t i = 0; i < HVXVarnelFilter::maxSections; ++i)
        EXPECT_TRUE (sectionIsSilent (filter->getSection (i)));

    for (const auto& section : filter->getMorphFilter().sections)
        EXPECT_TRUE (sectionIsSilent (section));

    for (const auto& section : filter->getCombBank().getSections())
        EXPECT_TRUE (sectionIsSilent (section));

    // Both states of every stage are checked in both channels, as a single one left over would
    // leak old signal into the next phaser type.
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ (phaser.stagesLeft[i].state1, 0.0f);
        EXPECT_EQ (phaser.stagesLeft[i].state2, 0.0f);
        EXPECT_EQ (phaser.stagesRight[i].state1, 0.0f);
        EXPECT_EQ (phaser.stagesRight[i].state2, 0.0f);
    }

    EXPECT_TRUE (sectionIsSilent (phaser.dcBlocker));

    // Parameters are kept: the comb engine comes back with the set-up of its last block.
    EXPECT_EQ (filter->getCombBank().getRouting(), HVXCombFilterBank::Routing::preAndMiddleFilters);
    EXPECT_EQ (filter->getEngine(), HVXFilterEngine::Cascade);
}

TEST (HVXVarnelFilter, SwitchingFromLowPass6ToCombPlusClearsTheCombLines)
{
    auto filter = makeFilter();
    fillWithNoise (*filter, HVXFilterMode::CombPlus);
    // Leaves the comb engine, which clears its lines, so the impulse written next is the only
    // signal in them.
    fillWithNoise (*filter, HVXFilterMode::LowPass6);

    // Signal written into the idle bank behind the filter's back stays until the next change.
    float l = 1.0f, r = 1.0f;
    Access::combBank (*filter).processSample (l, r);
    ASSERT_FALSE (combLinesAreSilent (*filter));

    // Shows that clearing also happens on the way into the comb engine. Without it the impulse
    // would come out of the delay as an echo once the bank runs again.
    Access::setFilterMode (*filter, HVXFilterMode::CombPlus);
    EXPECT_TRUE (combLinesAreSilent (*filter));
    EXPECT_EQ (filter->getEngine(), HVXFilterEngine::Comb);
}

TEST (HVXVarnelFilter, ResonanceAndMorphAreClampedPerTypeRange)
{
    // Resonance may go down to -1 for the flanger and phaser types here and otherwise stops at 0;
    // morph goes below 0 only for the phasers. For example, Phaser4Plus turns a resonance of -2
    // into -1 and keeps a morph of -0.3, while BassMorph raises that morph to 0. Mode 60 gets the
    // range from 0 to 1, not that of mode 58 to which it is clamped for the mode comparison.
    const struct
    {
        HVXFilterMode mode;
        float resonance, morph, expectedResonance, expectedMorph;
    } cases[] = {
        { HVXFilterMode::BandPass12, -0.5f, 0.5f, 0.0f, 0.5f },
        { HVXFilterMode::FlangePlus, -0.5f, -0.3f, -0.5f, 0.0f },
        { HVXFilterMode::Phaser4Plus, -2.0f, -0.3f, -1.0f, -0.3f },
        { HVXFilterMode::BassMorph, 2.0f, -0.3f, 1.0f, 0.0f },
        { HVXFilterMode::Phaser8Minus, 0.7f, -5.0f, 0.7f, -1.0f },
        { HVXFilterMode::CombPlus, 1.5f, 1.5f, 1.0f, 1.0f },
        { HVXFilterMode (60), -0.5f, -0.5f, 0.0f, 0.0f },
        { HVXFilterMode (-1), 1.5f, 1.5f, 1.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        auto filter = makeFilter();
        Access::setFilterMode (*filter, c.mode);
        // The mode has to be set first, because the limits are those of the mode in force when the
        // parameters arrive.
        Access::setParameters (*filter, 30000.0f, c.resonance, -3.0f, c.morph);

        const auto mode = HVXFilterModes::toStored (c.mode);
        EXPECT_EQ (filter->getResonance(), c.expectedResonance) << mode;
        EXPECT_EQ (filter->getMorph(), c.expectedMorph) << mode;
        EXPECT_EQ (filter->getCutoff(), 30000.0f);
        EXPECT_EQ (filter->getSpread(), -3.0f); // stored unclamped

        // The smoothed values are, in order, cutoff, resonance, spread and morph. Their targets
        // are compared, as the current values may still be on their way, and they must carry the
        // limited numbers, not the ones passed in.
        EXPECT_EQ (filter->getValues()[0].getTargetValue(), 30000.0f);
        EXPECT_EQ (filter->getValues()[1].getTargetValue(), c.expectedResonance);
        EXPECT_EQ (filter->getValues()[2].getTargetValue(), -3.0f);
        EXPECT_EQ (filter->getValues()[3].getTargetValue(), c.expectedMorph);
    }
}

TEST (HVXVarnelFilter, ParametersRampUnlessSmoothingIsOff)
{
    auto filter = makeFilter();
    Access::setFilterMode (*filter, HVXFilterMode::Morph12);
    Access::setParameters (*filter, 1000.0f, 0.5f, 0.1f, 0.3f);

    for (auto& value : filter->getValues())
        EXPECT_TRUE (value.isSmoothing());

    // With smoothing off the next parameters jump: the cutoff is 2000 at once and doesn't finish
    // the ramp towards 1000 that was started above.
    filter->setSmoothingEnabled (false);
    Access::setParameters (*filter, 2000.0f, 0.25f, 0.2f, 0.4f);
    EXPECT_FALSE (filter->getValues()[0].isSmoothing());
    EXPECT_EQ (filter->getValues()[0].getCurrentValue(), 2000.0f);
    EXPECT_EQ (filter->getValues()[3].getCurrentValue(), 0.4f);
}

TEST (HVXVarnelFilter, CascadeWithoutSectionsPassesTheBlockUnchanged)
{
    auto filter = makeFilter();
    std::vector<float> left (blockSize), right (blockSize);
    fillNoise (left.data(), blockSize, 1);
    fillNoise (right.data(), blockSize, 2);
    const auto originalLeft = left;
    const auto originalRight = right;

    // All three modes are served by the cascade, one inside the range and two outside. Only the
    // mode is set, without configure, so no section becomes active. The same buffers go through
    // each time, so a change made by one mode would also show in the next.
    for (int32_t mode : { 0, 60, -1 })
    {
        Access::setFilterMode (*filter, HVXFilterMode (mode));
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

    Access::setFilterMode (*filter, HVXFilterMode::LowPass24);
    // Set by hand, as configure isn't called here; processBlock runs just the first two sections.
    Access::numActiveSections (*filter) = 2;
    Access::section (*filter, 0).setParameters (HVXIIRFilter::ResponseType::LowPass2, 500.0f, 0.54f, 0.3f, 0.0f, false);
    Access::section (*filter, 1).setParameters (HVXIIRFilter::ResponseType::LowPass2, 500.0f, 1.3f, 0.3f, 0.0f, false);
    // The references get the same values as the filter's own sections and start equally silent.
    // The two sections differ in one value, 0.54 against 1.3, so leaving one out or running one
    // twice would show.
    first.setParameters (HVXIIRFilter::ResponseType::LowPass2, 500.0f, 0.54f, 0.3f, 0.0f, false);
    second.setParameters (HVXIIRFilter::ResponseType::LowPass2, 500.0f, 1.3f, 0.3f, 0.0f, false);

    std::vector<float> left (blockSize), right (blockSize);
    fillNoise (left.data(), blockSize, 3);
    fillNoise (right.data(), blockSize, 4);
    auto expectedLeft = left, expectedRight = right;

    filter->processBlock (left.data(), right.data(), blockSize);
    first.processBlock (expectedLeft.data(), expectedRight.data(), blockSize);
    // Works on what the first section has written into the buffers, which makes the two a chain
    // and not a sum.
    second.processBlock (expectedLeft.data(), expectedRight.data(), blockSize);

    EXPECT_EQ (left, expectedLeft);
    EXPECT_EQ (right, expectedRight);
}

TEST (HVXVarnelFilter, CombEngineRunsTheBankFrameByFrame)
{
    auto filter = makeFilter();
    HVXCombFilterBank reference;
    reference.prepare (sampleRate, (float) blockSize);

    Access::setFilterMode (*filter, HVXFilterMode::LowPassComb);

    // Both banks get the same set-up in the same order, so the only difference left is who runs
    // them. The mode was chosen before this, and no configure follows that could replace these
    // values.
    for (auto* bank : { &Access::combBank (*filter), &reference })
    {
        BankAccess::combType (*bank) = 6;
        bank->setCombFrequencies (300.0f, 300.0f);
        bank->configureLowpassVoicing (2000.0f, 0.6f, 0.2f, 0.1f, false);
    }

    std::vector<float> left (blockSize), right (blockSize);
    fillNoise (left.data(), blockSize, 5);
    fillNoise (right.data(), blockSize, 6);
    auto expectedLeft = left, expectedRight = right;

    filter->processBlock (left.data(), right.data(), blockSize);

    // The bank changes the samples in place, one frame at a time. Exact equality below means that
    // the block call adds nothing of its own around the bank.
    for (int i = 0; i < blockSize; ++i)
        reference.processSample (expectedLeft[(size_t) i], expectedRight[(size_t) i]);

    EXPECT_EQ (left, expectedLeft);
    EXPECT_EQ (right, expectedRight);
}

// Every type, driven like the filter node drives it, with parameters at the ends of their ranges
// and changed every block: nothing allocates and every output sample stays finite.
TEST (HVXVarnelFilter, SweepOverAllModesWithExtremeParametersAllocatesNothingAndStaysFinite)
{
    struct Setting
    {
        float cutoff, resonance, spread, morph;
    };
    // Each setting holds for 20 blocks, so 200 blocks go through all six and then the first four
    // again. The cutoffs reach past both ends, and 24000 is exactly half the sample rate.
    const Setting settings[] = {
        { 20.0f, 1.0f, 1.0f, 1.0f },
        { 24000.0f, 1.0f, -1.0f, -1.0f },
        { 1.0f, -1.0f, 1.0f, 0.0f },
        { 40000.0f, -1.0f, -1.0f, 1.0f },
        { 1000.0f, 0.0f, 0.0f, 0.5f },
        { 8.0f, 1.0f, 0.0f, -1.0f },
    };

    // One filter serves all modes, so each type also has to take over after the extremes of the
    // one before.
    auto filter = makeFilter();
    std::vector<float> left (blockSize), right (blockSize);

    for (int32_t value = 0; value < HVXFilterModes::numModes; ++value)
    {
        const auto mode = HVXFilterMode (value);
        size_t allocations = 0;
        bool finite = true;

        {
            // Only the configure and process calls and plain arithmetic run while this counter
            // lives. The buffers exist already, and the expectations with their messages come
            // after the scope, where their own allocations don't count.
            ScopedAllocationCounter counter;

            for (int block = 0; block < 200; ++block)
            {
                const auto& s = settings[(size_t) (block / 20) % std::size (settings)];

                for (int i = 0; i < blockSize; ++i)
                {
                    // Loud noise with a full-scale DC step now and then.
                    const float dc = (block / 7) % 2 == 0 ? 1.0f : -1.0f;
                    // The offset flips every 7 blocks, out of step with the 20 blocks of a
                    // setting, so the jumps land at different points of each. The channels get
                    // opposite offsets, and peaks come close to 3. The sine runs on across blocks
                    // because its phase uses the running sample number.
                    left[(size_t) i] = dc + 2.0f * (float) std::sin (0.37 * (block * blockSize + i));
                    right[(size_t) i] = -dc + 2.0f * (float) std::cos (0.011 * (block * blockSize + i));
                }

                filter->configure (mode, s.cutoff, s.resonance, s.spread, s.morph);
                filter->processBlock (left.data(), right.data(), blockSize);

                // Collected in a flag, so that one bad sample is remembered to the end of the type
                // and reported once.
                for (int i = 0; i < blockSize; ++i)
                    finite = finite && std::isfinite (left[(size_t) i]) && std::isfinite (right[(size_t) i]);
            }

            allocations = counter.getCount();
        }

        EXPECT_EQ (allocations, 0u) << HVXFilterModes::getName (mode);
        EXPECT_TRUE (finite) << HVXFilterModes::getName (mode);
    }
}

TEST (HVXVarnelFilter, DisplayCopyTakesTheSourcesStateAndResponses)
{
    auto source = makeFilter();
    std::vector<float> left (blockSize), right (blockSize);

    // One cascade type and one comb type, run on the same source in turn, so the second copy is
    // taken from a filter that has already changed engines.
    for (const auto mode : { HVXFilterMode::LowPass36, HVXFilterMode::HighPassComb })
    {
        for (int block = 0; block < 20; ++block)
        {
            fillNoise (left.data(), blockSize, block);
            fillNoise (right.data(), blockSize, block + 50);
            source->configure (mode, 700.0f, 0.4f, -0.3f, 0.6f);
            source->processBlock (left.data(), right.data(), blockSize);
        }

        // The copy is never prepared: its sample rate, like everything else checked below, has to
        // come from the source.
        auto copy = std::make_unique<HVXVarnelFilter>();
        copy->copyFrom (*source);

        EXPECT_EQ (copy->getMode(), mode);
        EXPECT_EQ (copy->getEngine(), source->getEngine());
        EXPECT_EQ (copy->getCutoff(), 700.0f);
        EXPECT_EQ (copy->getResonance(), 0.4f);
        EXPECT_EQ (copy->getSpread(), -0.3f);
        EXPECT_EQ (copy->getMorph(), 0.6f);
        EXPECT_EQ (copy->getValues()[0].getCurrentValue(), 700.0f);
        EXPECT_EQ (copy->getNumActiveSections(), source->getNumActiveSections());
        EXPECT_EQ (copy->getSampleRate(), sampleRate);
        // The source's own flag is still raised by its mode change, as nothing has taken it; the
        // copy must not inherit it.
        EXPECT_FALSE (Access::displayChanged (*copy).load());

        // Goes over all sections, including inactive ones. Equal responses at one frequency stand
        // for equal coefficients, which can't be read as directly.
        for (size_t i = 0; i < HVXVarnelFilter::maxSections; ++i)
        {
            EXPECT_EQ (copy->getSectionQ (i), source->getSectionQ (i));

            std::complex<float> expectedLeft, expectedRight, l, r;
            source->getSection (i).getComplexResponse (1000.0f, expectedLeft, expectedRight);
            copy->getSection (i).getComplexResponse (1000.0f, l, r);
            EXPECT_EQ (l, expectedLeft);
            EXPECT_EQ (r, expectedRight);
        }

        std::complex<float> expectedLeft, expectedRight, l, r;
        source->getCombBank().getResponse (1234.0f, expectedLeft, expectedRight);
        copy->getCombBank().getResponse (1234.0f, l, r);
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

    std::thread display ([&] {
        auto copy = std::make_unique<HVXVarnelFilter>();
        // Raised only after the copy has been allocated, so the audio loop doesn't start while
        // this thread is still setting up.
        started = true;

        while (running.load())
        {
            // Taking the flag also clears it, so each copy answers a change since the last one.
            const int count = filter->consumeDisplayChange() ? 1 : 0;

            if (count > 0)
            {
                copy->copyFrom (*filter);
                std::complex<float> l, r;
                copy->getCombBank().getResponse (440.0f, l, r);
            }

            // Added after the copy is complete, so a count above zero means that at least one
            // whole copy was made while the other thread could be running.
            seen += count;
            std::this_thread::yield();
        }
    });

    std::vector<float> left (blockSize), right (blockSize);
    const HVXFilterMode modes[] = { HVXFilterMode::LowPassAura, HVXFilterMode::Phaser6Minus,
                                    HVXFilterMode::LowPass48, HVXFilterMode::VowelMid24 };

    // The display thread may be scheduled late (under Wine it can miss a whole short run): the
    // blocks start once it runs and go on past their number until it has seen a change.
    while (! started.load())
        std::this_thread::yield();

    constexpr int blocks = 3000;
    constexpr int mostBlocks = 100 * blocks;

    // Runs at least 3000 blocks, and up to 300000 as long as no change has been seen. The upper
    // limit lets the test fail at the end instead of hanging.
    for (int block = 0; block < mostBlocks && (block < blocks || seen.load() == 0); ++block)
    {
        fillNoise (left.data(), blockSize, block);
        fillNoise (right.data(), blockSize, block + 1);
        // The mode changes every 50 blocks and neighbours in the list differ, so each step raises
        // the flag. Within a step the cutoff climbs from 300 to 2260, which keeps the parameters
        // moving while copies are taken.
        const auto mode = modes[(block / 50) % 4];
        filter->configure (mode, 300.0f + (float) (block % 50) * 40.0f, 0.6f, 0.2f, 0.5f);
        filter->processBlock (left.data(), right.data(), blockSize);
    }

    // Must come before the join, or the display loop would never end. The join in turn must come
    // before the filter and the atomics go out of scope, as the thread uses them by reference.
    running = false;
    display.join();
    EXPECT_GT (seen.load(), 0);
}
