/*
 * Tests the cache of plain parameter values that the filter node refreshes block by block, and the
 * writing of the node's default properties. The cache gets a fake parameter block holding real
 * HVXParameter objects, and the fake records each store and each modulated read. A host change
 * travels from setValue through the parameter's ramp and its current mapping into the cache.
 * Resetting and advancing consume such a change, while plain reading leaves it pending. The last
 * test uses a bare ValueTree and none of this.
 */
#include "foundation/HVXSharedVocabulary.h"
#include "params/HVXFilterNodeParameterValues.h"
#include "params/HVXFilterNodePropertyDefaults.h"
#include "support/AllocationCounter.h"
#include "support/FakeProcessorInterface.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
constexpr int numParameters = HVXFilterNodeParameterValues::numParameters;
constexpr int cutoff = 3;
constexpr int morph = 6;
constexpr double sampleRate = 44100.0;
// One host block of 512 samples as the node base computes it, in single precision.
constexpr double rampSeconds = (double) (512.0f / 44100.0f);

// A node's parameter block as the cache sees it, recording what was stored and read.
struct FakeParameterBlock
{
    HVXParameter* getParameter (int index) { return parameters[(size_t) index].get(); }
    bool isModulated (int index) { return modulated[(size_t) index]; }

    // Stands in for the modulated path: it moves the ramp, stores the reached value if asked and
    // logs the call.
    float nextSmoothedValue (int index, HVXParameter& parameter, bool store, int numSamples)
    {
        modulatedReads.push_back ({ index, store, numSamples });
        const auto reached = juce::jlimit (0.0f, 1.0f, parameter.getRamp().skip (numSamples));
        if (store)
            storeNormalisedValue (index, reached);
        // A marker far outside every parameter's range and different for each index. Finding -1003
        // in the cache therefore proves that Cutoff came through this path.
        return -1000.0f - (float) index;
    }

    void storeNormalisedValue (int index, float value)
    {
        normalisedCopies[(size_t) index] = value;
        // The counters start at 7 in the tests, so a zero shows that a store took place.
        counters[(size_t) index] = 0;
    }

    struct Read
    {
        int index;
        bool store;
        int numSamples;
        // Lets whole lists of reads be compared in one expectation, order included.
        bool operator== (const Read&) const = default;
    };

    std::array<std::unique_ptr<HVXParameter>, numParameters> parameters;
    std::array<bool, numParameters> modulated {};
    std::array<float, numParameters> normalisedCopies {};
    std::array<int, numParameters> counters {};
    std::vector<Read> modulatedReads;
};

class FilterNodeParameterValuesTest : public ::testing::Test
{
protected:
    FilterNodeParameterValuesTest()
    {
        for (int index = 0; index < numParameters; ++index)
        {
            block.parameters[(size_t) index] = std::make_unique<HVXParameter> (
                &processor, HVXFilterNodeParameterDefinitions::getParameterSpec ((unsigned int) index), index);
            // The quotient is rounded in single precision and falls just short of 512 samples, so
            // the ramp gets 511 steps. The countdown numbers below depend on this.
            block.parameters[(size_t) index]->getRamp().reset (sampleRate, rampSeconds);
            block.counters[(size_t) index] = 7;
        }
    }

    HVXParameter& parameter (int index) { return *block.parameters[(size_t) index]; }

    // The plain value of a normalised value through the parameter's current mapping.
    float plainOf (int index, float normalised)
    {
        // Converts first and snaps afterwards. The tests compare with exact equality, so this has
        // to follow the same steps as the cache.
        const auto& mapping = parameter (index).getCurrentMapping();
        return mapping.snapToLegalValue (mapping.convertFrom0to1 (normalised));
    }

    // Declared before the block because the parameters keep working with this processor; members
    // are destroyed in reverse order, so it outlives them.
    FakeProcessorInterface processor;
    FakeParameterBlock block;
    HVXFilterNodeParameterValues values;
};
} // namespace

TEST_F (FilterNodeParameterValuesTest, ResetEndsEveryRampAndFillsTheCache)
{
    parameter (cutoff).setValue (0.69897f);
    parameter (morph).setValue (0.4f);
    parameter (cutoff).getRamp().skip (0); // the audio thread's read takes the host's value
    // Without a running ramp, the check that the reset ends it would prove nothing.
    ASSERT_TRUE (parameter (cutoff).getRamp().isSmoothing());

    values.resetParameterSmoothing (block);

    for (int index = 0; index < numParameters; ++index)
    {
        EXPECT_FALSE (parameter (index).getRamp().isSmoothing()) << index;
        EXPECT_EQ (values.get (index), plainOf (index, parameter (index).getValue())) << index;
        // The reset also takes the pending change, so the next block does not start a ramp for it
        // again.
        EXPECT_FALSE (parameter (index).hasValueChangedSinceRead()) << index;
    }

    EXPECT_NEAR (values.get (cutoff), 2500.0f, 1.0f);
    EXPECT_EQ (block.normalisedCopies[cutoff], 0.69897f);
    EXPECT_EQ (block.counters[cutoff], 0);
}

TEST_F (FilterNodeParameterValuesTest, AChangeIsTakenOnceAndItsRampAdvancesByTheBlock)
{
    values.resetParameterSmoothing (block);
    // Puts the marker back after the reset, so that a zero found below can only come from the
    // advance.
    block.counters.fill (7);
    const auto start = parameter (morph).getValue();

    parameter (morph).setValue (0.5f);
    ASSERT_TRUE (parameter (morph).hasValueChangedSinceRead());

    values.advanceParameterValues (block, 100);

    // The ramp runs 511 steps (one host block at the node's rate, from a float quotient).
    const auto expected = start + (0.5f - start) * 100.0f / 511.0f;
    EXPECT_NEAR (parameter (morph).getRamp().getCurrentValue(), expected, 1.0e-5f);
    // 511 - 100 = 411 steps remain. Starting from 0, the ramp has reached 0.5 * 100 / 511, about
    // 0.098.
    EXPECT_EQ (parameter (morph).getRamp().getCountdown(), 411);
    EXPECT_EQ (values.get (morph), plainOf (morph, parameter (morph).getRamp().getCurrentValue()));
    // The stored copy is the target of the change, not the ramp's position; only the cached plain
    // value follows the ramp.
    EXPECT_EQ (block.normalisedCopies[morph], 0.5f);
    EXPECT_EQ (block.counters[morph], 0);
    EXPECT_FALSE (parameter (morph).hasValueChangedSinceRead());

    // Unchanged parameters keep their counters; a second block takes no change.
    EXPECT_EQ (block.counters[cutoff], 7);
    // A fresh non-zero marker: a second store for the same change would wipe it.
    block.counters[morph] = 3;
    values.advanceParameterValues (block, 100);
    EXPECT_EQ (block.counters[morph], 3);
    EXPECT_EQ (parameter (morph).getRamp().getCountdown(), 311);

    // A block of no samples moves no ramp and still refreshes the cache.
    const auto reached = parameter (morph).getRamp().getCurrentValue();
    // Morph's mapping cannot produce -1, so if this value survived, the cache was not refreshed.
    values.set (morph, -1.0f);
    values.advanceParameterValues (block, 0);
    EXPECT_EQ (parameter (morph).getRamp().getCurrentValue(), reached);
    EXPECT_EQ (values.get (morph), plainOf (morph, reached));
}

TEST_F (FilterNodeParameterValuesTest, ModulatedParametersGoThroughTheBlocksRead)
{
    block.modulated[cutoff] = true;
    block.modulated[morph] = true;

    values.resetParameterSmoothing (block);
    values.advanceParameterValues (block, 64);
    values.readParameterValues (block);

    using Read = FakeParameterBlock::Read;
    // Each call visits the parameters in index order. Resetting stores with 0 samples, advancing
    // stores with the block's 64, and reading passes false so that nothing is stored.
    const std::vector<Read> expected { { cutoff, true, 0 }, { morph, true, 0 }, { cutoff, true, 64 }, { morph, true, 64 }, { cutoff, false, 0 }, { morph, false, 0 } };
    EXPECT_EQ (block.modulatedReads, expected);
    EXPECT_EQ (values.get (cutoff), -1003.0f);
    EXPECT_EQ (values.get (morph), -1006.0f);

    // Only a modulatable parameter counts as modulated.
    auto definition = HVXFilterNodeParameterDefinitions::getParameterSpec (cutoff);
    // The block still reports Cutoff as modulated, so this shows that the definition's flag is
    // checked as well.
    definition.modulatable = false;
    block.parameters[cutoff] = std::make_unique<HVXParameter> (&processor, definition, cutoff);
    // The new object missed the fixture's ramp setup, so its ramp is placed on the value directly;
    // otherwise the cache would not match plainOf.
    parameter (cutoff).getRamp().setCurrentAndTargetValue (parameter (cutoff).getValue());
    block.modulatedReads.clear();
    values.readParameterValues (block);
    EXPECT_EQ (block.modulatedReads, (std::vector<Read> { { morph, false, 0 } }));
    EXPECT_EQ (values.get (cutoff), plainOf (cutoff, parameter (cutoff).getValue()));
}

TEST_F (FilterNodeParameterValuesTest, ReadingTakesNoChangeAndBlocksAllocateNothing)
{
    parameter (cutoff).setValue (0.2f);
    values.readParameterValues (block);
    // The change has to stay pending for the next block; a read that took it would leave the
    // stored copy outdated.
    EXPECT_TRUE (parameter (cutoff).hasValueChangedSinceRead());
    EXPECT_TRUE (parameter (cutoff).getRamp().isSmoothing());

    // Created after the setup, so it counts just the two calls below. The pending Cutoff change
    // makes them do real work.
    ScopedAllocationCounter allocations;
    values.resetParameterSmoothing (block);
    values.advanceParameterValues (block, 512);
    EXPECT_EQ (allocations.getCount(), 0u);
}

TEST (FilterNodePropertyDefaults, WritesTheDefaultsAndTellsOnlyOfChanges)
{
    struct Recorder : juce::ValueTree::Listener
    {
        // A ValueTree tells its listeners only when a property's value really changes, so this
        // list holds the effective writes in order.
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override { changed.add (property.toString()); }
        juce::StringArray changed;
    } recorder;

    juce::ValueTree state ("HVXVarnelFilterNode_Main");
    state.setProperty (NodePropertyIds::filterMode, 18, nullptr);
    // Differs from the default of 0, so it must be overwritten and reported, while the filter mode
    // already holds its default of 18 and stays silent.
    state.setProperty (NodePropertyIds::outputLimiterMode, 2, nullptr);
    state.setProperty ("SubPresetName", "DEFAULT", nullptr);
    state.addListener (&recorder);

    HVXFilterNodePropertyDefaults::writeDefaults (state);

    EXPECT_EQ (recorder.changed, (juce::StringArray { "FollowAttack", "FollowRelease", "LowBandBypass", "MonoLowBandActive",
                                                      "InputSendMode", "OutputLimiterMode" }));
    EXPECT_EQ ((int) state[NodePropertyIds::filterMode], 18);
    EXPECT_EQ ((int) state[NodePropertyIds::outputLimiterMode], 0);
    EXPECT_TRUE ((bool) state[NodePropertyIds::lowBandBypass]);
    // This is 0.005 in single precision widened to double. Writing the double 0.005 instead would
    // change the text in saved states.
    EXPECT_EQ ((double) state[NodePropertyIds::followAttack], 0.004999999888241291);
    EXPECT_EQ ((double) state[NodePropertyIds::followRelease], 0.25);
    EXPECT_EQ (state["SubPresetName"].toString(), "DEFAULT");

    // A saved state carries the widened attack time.
    EXPECT_TRUE (state.toXmlString().contains ("FollowAttack=\"0.004999999888241291\""));

    recorder.changed.clear();
    HVXFilterNodePropertyDefaults::writeDefaults (state);
    EXPECT_TRUE (recorder.changed.isEmpty());
    state.removeListener (&recorder);

    // A default-constructed tree has no node behind it; the call must return and leave it invalid.
    juce::ValueTree none;
    HVXFilterNodePropertyDefaults::writeDefaults (none);
    EXPECT_FALSE (none.isValid());
}
