/*
 * Drives the complete processor through its audio callbacks as a host would and checks what comes
 * out. The usual path is that prepare writes the oversampling settings and prepares, a buffer is
 * filled with a tone, noise or an impulse, and a normal or bypassed block overwrites it in place.
 * Settings and bus layout have to be set before prepare. What the output cannot show is read from
 * the graph, the filter node, the bypass line or the settings, and scripted play heads supply the
 * transport and look at the processor from inside a block.
 */
#include "foundation/HVXSessionInfo.h"
#include "foundation/HVXSharedVocabulary.h"
#include "graph/HVXAudioGraphManager.h"
#include "plugin/HVXBypassDelayLine.h"
#include "plugin/HVXOversamplingHolder.h"
#include "plugin/HVXProcessorServices.h"
#include "plugin/HVXProcessorSettings.h"
#include "plugin/HVXVarnelFilterNode.h"
#include "support/AllocationCounter.h"
#include "support/AudioTestHelpers.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#if JUCE_INTEL
 #include <xmmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <vector>

using namespace varnel::test;

namespace
{
constexpr double defaultRate = 48000.0;
constexpr int defaultBlock = 512;
// The allocation test sets FilterMode to each value from 0 to 58.
constexpr int numFilterTypes = 59;

// Sets the processor settings and prepares as a host does.
void prepare (TestProcessor& processor, int oversamplingStages, int blockSizeIndex = 5,
              double rate = defaultRate, int block = defaultBlock)
{
    // Written before prepareToPlay, so that the latency, graph rate and graph block size settled
    // there come from these values. The factor counts doublings: 0 runs the graph at the host's
    // rate, 1 at twice and 2 at four times that rate.
    auto& tree = processor.getProcessorSettings()->settingsTree;
    tree.setProperty (ProcessorSettingsKeys::oversamplingFactor, oversamplingStages, nullptr);
    tree.setProperty (ProcessorSettingsKeys::internalBlockSize, blockSizeIndex, nullptr);
    // JUCE's prepareToPlay does not store the rate and block size itself; a host sets them with
    // this call first.
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);
}

HVXVarnelFilterNode& filterNodeOf (TestProcessor& processor)
{
    // The graph must hold a node under this id and it must be of this type, since the result of
    // the cast is dereferenced at once.
    return *dynamic_cast<HVXVarnelFilterNode*> (processor.getAudioGraphManager()->getNode (HVXProcessorBase::filterNodeId));
}

// The largest absolute sample over all channels, from start to the end of the buffer.
float peakOf (const juce::AudioBuffer<float>& buffer, int start = 0)
{
    auto peak = 0.0f;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        peak = std::max (peak, buffer.getMagnitude (channel, start, buffer.getNumSamples() - start));
    return peak;
}

// The channels get different levels and signs, so a swapped, mixed or copied channel shows in the
// output.
juce::AudioBuffer<float> impulse (int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    buffer.setSample (1, 0, -0.5f);
    return buffer;
}

// Call it before prepare, so that the processor is prepared with this layout. The buffers keep two
// channels, because input and output share them and the output is stereo. A failed assertion
// leaves only this helper; the calling test runs on.
void useMonoInput (TestProcessor& processor)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (processor.setBusesLayout (layout));
}
} // namespace

TEST (HVXProcessorAudioCallback, PreparesTheGraphAtTheOversampledRateAndReportsTheLatency)
{
    const struct
    {
        int stages;
        int blockSizeIndex;
        // Counted in samples at the host's rate, not at the graph's.
        int latency;
        double graphRate;
        // This is not the 48 kHz size multiplied up: index 5 gives 278 samples at the plain rate
        // but 557, not 556, at twice the rate and 1114 at four times.
        int graphBlock;
    } cases[] = {
        { 0, 5, 0, 48000.0, 278 },
        { 1, 5, 31, 96000.0, 557 },
        { 2, 5, 38, 192000.0, 1114 },
        { 1, 0, 31, 96000.0, 17 },
        { 2, 9, 38, 192000.0, 1114 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.stages) + " stages, index " + juce::String (c.blockSizeIndex));
        TestProcessor processor;
        prepare (processor, c.stages, c.blockSizeIndex);

        auto& graph = *processor.getAudioGraphManagerObject();
        EXPECT_EQ (processor.getLatencySamples(), c.latency);
        EXPECT_EQ (processor.getBypassDelayLine().getDelaySamples(), c.latency);
        // The line holds one sample more than it delays by, so a latency of 0 still has a buffer
        // of one sample.
        EXPECT_EQ (processor.getBypassDelayLine().getBufferLength(), c.latency + 1);
        EXPECT_DOUBLE_EQ (graph.getSampleRate(), c.graphRate);
        EXPECT_EQ (graph.getBlockSize(), c.graphBlock);
        EXPECT_EQ (processor.getGraphBlockSize(), c.graphBlock);
        EXPECT_TRUE (graph.isPrepared());
    }
}

// Three ways to lack a usable prepare: none at all, a block size of 0 and a rate of 0. In each the
// output has to be exactly 0, not the input passed through.
TEST (HVXProcessorAudioCallback, WithoutAUsablePrepareTheOutputIsSilent)
{
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    // The buffer is refilled on every call because processing overwrites it. Input left in place
    // would show as a magnitude of 0.5.
    const auto runLoudBlock = [&] (TestProcessor& processor) {
        juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 0.5f, 256);
        juce::FloatVectorOperations::fill (buffer.getWritePointer (1), 0.5f, 256);
        processor.processBlockAsHost (buffer, midi);
        return buffer.getMagnitude (0, 256);
    };

    TestProcessor unprepared;
    EXPECT_EQ (runLoudBlock (unprepared), 0.0f);

    // A host that announced blocks of no samples, or no rate, and then sends some.
    TestProcessor noBlock (unprepared.getTempDataRoot());
    noBlock.prepareToPlay (48000.0, 0);
    EXPECT_EQ (runLoudBlock (noBlock), 0.0f);

    TestProcessor noRate (unprepared.getTempDataRoot());
    noRate.prepareToPlay (0.0, 256);
    EXPECT_EQ (runLoudBlock (noRate), 0.0f);
}

TEST (HVXProcessorAudioCallback, EveryFilterTypeRunsWithoutAllocatingAtEveryFactor)
{
    for (int stages = 0; stages <= HVXOversamplingHolder::maxStages; ++stages)
    {
        TestProcessor processor;
        prepare (processor, stages);
        // With profiling on, the work it adds to the callback falls under the allocation count
        // too.
        processor.getServices().setProfilingEnabled (true);

        auto& node = filterNodeOf (processor);
        juce::AudioBuffer<float> buffer (2, defaultBlock);
        juce::MidiBuffer midi;

        for (int type = 0; type < numFilterTypes; ++type)
        {
            SCOPED_TRACE (juce::String (stages) + " stages, type " + juce::String (type));
            // Changed before the counter exists, so what the property change itself allocates is
            // not counted.
            node.getNodeState().setProperty ("FilterMode", type, nullptr);

            // The first block of a type sets its engine up; from then on nothing is allocated.
            fillNoise (buffer.getWritePointer (0), defaultBlock, type, 0.5f);
            fillNoise (buffer.getWritePointer (1), defaultBlock, type + 100, 0.5f);
            processor.processBlockAsHost (buffer, midi);

            // Counts from here to the end of this pass, so the noise filling below must not
            // allocate either.
            ScopedAllocationCounter counter;
            for (int block = 0; block < 2; ++block)
            {
                fillNoise (buffer.getWritePointer (0), defaultBlock, type * 7 + block, 0.5f);
                fillNoise (buffer.getWritePointer (1), defaultBlock, type * 11 + block, 0.5f);
                processor.processBlockAsHost (buffer, midi);
            }
            EXPECT_EQ (counter.getCount(), 0u);
            EXPECT_TRUE (std::isfinite (peakOf (buffer)));
        }
    }
}

// The clamp needs both conditions: with the switch on but no oversampling the loud tone passes
// unclamped, and so it does while oversampling with the switch off.
TEST (HVXProcessorAudioCallback, ClampsTheOutputOnlyWhileOversampling)
{
    const struct
    {
        int stages;
        bool clampOn;
        bool clamped;
    } cases[] = {
        { 0, true, false },
        { 1, true, true },
        { 2, true, true },
        { 1, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.stages) + (c.clampOn ? " clamp on" : " clamp off"));
        TestProcessor processor;
        prepare (processor, c.stages);
        processor.setClampOversampledOutput (c.clampOn);

        // A loud low tone the default low-pass lets through.
        juce::AudioBuffer<float> buffer (2, defaultBlock);
        juce::MidiBuffer midi;
        auto peak = 0.0f;

        // A block of 512 samples lasts about 10.7 ms, a little more than one period at 100 Hz, so
        // every block takes in the tone's full swing. Keeping the highest peak of eight blocks
        // leaves the filter time to settle.
        for (int block = 0; block < 8; ++block)
        {
            fillSine (buffer, defaultRate, 100.0, 1.5f);
            processor.processBlockAsHost (buffer, midi);
            peak = std::max (peak, peakOf (buffer));
        }

        // The tone goes in at 1.5, so the filter may take a fifth of it away and the unclamped
        // peak still reaches 1.2.
        if (c.clamped)
            EXPECT_LE (peak, HVXProcessorServices::outputClampLevel);
        else
            EXPECT_GT (peak, 1.2f);
    }
}

TEST (HVXProcessorAudioCallback, APlayPositionJumpIsMarkedForOneBlock)
{
    TestProcessor processor;
    prepare (processor, 0);
    ScriptedPlayHead playHead;
    processor.setPlayHead (&playHead);

    // A position may differ from the expected one by up to a block. After 100512 the next is
    // expected at 101024: 100512 again is 512 off and passes, 101537 is 513 off and is a jump. The
    // last row shows that the stopped block's position is not taken as the place to go on from,
    // since 0 after 0 would be only one block back.
    const struct
    {
        bool playing;
        juce::int64 position;
        bool jumped;
    } blocks[] = {
        { true, 0, false },
        { true, 512, false },
        { true, 100000, true },  // a jump
        { true, 100512, false }, // continues
        { true, 100512, false }, // back by one block
        { true, 101024 + 513, true },
        { false, 0, false }, // stopped: not looked at
        { true, 0, true },
    };

    juce::AudioBuffer<float> buffer (2, defaultBlock);
    juce::MidiBuffer midi;
    auto& graph = *processor.getAudioGraphManagerObject();

    for (const auto& b : blocks)
    {
        SCOPED_TRACE (juce::String (b.position) + (b.playing ? " playing" : " stopped"));
        playHead.setPlaying (b.playing, b.position, 90.0);
        buffer.clear();
        processor.processBlockAsHost (buffer, midi);
        // Read after the callback has returned: the mark stays up until the next block settles it
        // anew.
        EXPECT_EQ (processor.didPlayPositionJump(), b.jumped);
        EXPECT_EQ (graph.getLastPlayState(), b.playing ? 1 : 0);
        EXPECT_EQ (processor.getHostBpm(), 90.0f);
    }

    // The play head is destroyed before the processor, being declared after it, so the processor
    // must let go of the pointer first.
    processor.setPlayHead (nullptr);
}

// The callback compares the session's tempo scale with the last one it saw and marks the nodes
// when they differ. The test follows both ends: the remembered value in the settings and the mark
// on the filter node.
TEST (HVXProcessorAudioCallback, AChangedTempoScaleFlagsTheNodesOnce)
{
    TestProcessor processor;
    prepare (processor, 0);
    auto& settings = *processor.getProcessorSettings();
    auto& session = *processor.getSessionInfo();
    auto& node = filterNodeOf (processor);

    // No real scale is negative, so the first block finds a difference and takes up 1.0.
    EXPECT_EQ (settings.lastBpmScalar, -1.0f);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    processor.processBlockAsHost (buffer, midi);
    EXPECT_EQ (settings.lastBpmScalar, 1.0f);
    EXPECT_FALSE (node.isMarked (HVXProcessorNodeBase::Mark::tempoRefresh));

    // The node consumes the mark in the block that set it; the callback's own record shows the
    // change was seen once.
    session.tree.setProperty (HVXSessionInfo::globalBpmScalarKey, 2.0, nullptr);
    processor.processBlockAsHost (buffer, midi);
    EXPECT_EQ (settings.lastBpmScalar, 2.0f);

    // Cleared by hand so that a mark seen further down can only come from the blocks run there.
    node.setMark (HVXProcessorNodeBase::Mark::tempoRefresh, false);
    processor.getServices().setProfilingEnabled (false);
    {
        // Nothing changed: the block does not flag the node (checked before the node runs by
        // suspending it, so its mark stays visible).
        node.suspendProcessing (true);
        processor.processBlockAsHost (buffer, midi);
        EXPECT_FALSE (node.isMarked (HVXProcessorNodeBase::Mark::tempoRefresh));

        session.tree.setProperty (HVXSessionInfo::globalBpmScalarKey, 0.5, nullptr);
        processor.processBlockAsHost (buffer, midi);
        // The suspended node has not run, so the mark set by the change from 2.0 to 0.5 is still
        // on it.
        EXPECT_TRUE (node.isMarked (HVXProcessorNodeBase::Mark::tempoRefresh));
        node.suspendProcessing (false);
    }
}

TEST (HVXProcessorAudioCallback, AZeroLengthBlockLeavesAudioAndMidiAlone)
{
    TestProcessor processor;
    prepare (processor, 1);

    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 0);
    processor.processBlockAsHost (empty, midi);
    EXPECT_EQ (midi.getNumEvents(), 1);

    // The graph's MIDI (it makes none) replaces the host's only when asked for.
    processor.setMidiOutputFromGraph (true);
    // Even with no samples the swap takes place: the graph's empty MIDI replaces the note that the
    // block before had left alone.
    processor.processBlockAsHost (empty, midi);
    EXPECT_TRUE (midi.isEmpty());

    // Audio goes on normally afterwards.
    juce::AudioBuffer<float> buffer (2, defaultBlock);
    for (int block = 0; block < 4; ++block)
    {
        fillSine (buffer, defaultRate, 200.0, 0.5f);
        processor.processBlockAsHost (buffer, midi);
    }
    // A sine of amplitude 0.5 has an RMS of about -9 dB, so -20 leaves 11 dB for what the filter
    // takes away.
    EXPECT_GT (rmsDb (buffer.getReadPointer (0), defaultBlock), -20.0);
}

#if JUCE_INTEL
TEST (HVXProcessorAudioCallback, FlushesDenormalsDuringTheBlockAndRestoresTheModeAfter)
{
    // The play head is asked inside the block, after the mode was switched.
    struct ModeRecordingPlayHead : public ScriptedPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            modes.push_back (_mm_getcsr());
            return ScriptedPlayHead::getPosition();
        }

        // Mutable because getPosition is const in JUCE's interface and still has to record what it
        // saw.
        mutable std::vector<unsigned int> modes;
    };

    // Two bits of the SSE control register: 0x8000 flushes denormal results to zero, 0x0040 reads
    // denormal inputs as zero.
    constexpr unsigned int flushToZeroAndDenormalsAreZero = 0x8040;

    TestProcessor processor;
    prepare (processor, 1);
    ModeRecordingPlayHead playHead;
    playHead.setPlaying (true, 0);
    processor.setPlayHead (&playHead);

    // Both bits are switched off first. If the thread were already flushing, the test could not
    // tell whether the callback had switched the mode.
    const auto before = _mm_getcsr();
    _mm_setcsr (before & ~flushToZeroAndDenormalsAreZero);
    const auto outside = _mm_getcsr();

    juce::AudioBuffer<float> buffer (2, defaultBlock);
    fillSine (buffer, defaultRate, 200.0, 0.5f);
    juce::MidiBuffer midi;
    processor.processBlockAsHost (buffer, midi);

    // The whole register is compared, not just the two bits, and straight after the callback,
    // because later floating-point work may raise its status flags.
    EXPECT_EQ (_mm_getcsr(), outside);
    // The thread's own mode and the play head are put back before the assertion below, which
    // leaves the test at once if it fails.
    _mm_setcsr (before);
    processor.setPlayHead (nullptr);

    // Asked for the tempo before the switch; every later question (position, transport, the
    // filter node's own) comes while denormals are flushed.
    ASSERT_GE (playHead.modes.size(), 3u);
    EXPECT_EQ (playHead.modes[0] & flushToZeroAndDenormalsAreZero, 0u);
    for (size_t i = 1; i < playHead.modes.size(); ++i)
        EXPECT_EQ (playHead.modes[i] & flushToZeroAndDenormalsAreZero, flushToZeroAndDenormalsAreZero) << i;
}
#endif

// The right channel carries a constant 0.9. Were it taken as input, the right output would differ
// from the left, which gets the sine.
TEST (HVXProcessorAudioCallback, AMonoInputFeedsBothSidesOfTheFilter)
{
    TestProcessor processor;
    useMonoInput (processor);
    prepare (processor, 1);

    juce::AudioBuffer<float> buffer (2, defaultBlock);
    juce::MidiBuffer midi;

    for (int block = 0; block < 4; ++block)
    {
        fillSine (buffer.getWritePointer (0), defaultBlock, defaultRate, 300.0, 0.5f);
        juce::FloatVectorOperations::fill (buffer.getWritePointer (1), 0.9f, defaultBlock); // not an input
        processor.processBlockAsHost (buffer, midi);
    }

    EXPECT_GT (rmsDb (buffer.getReadPointer (0), defaultBlock), -20.0);
    for (int i = 0; i < defaultBlock; ++i)
        ASSERT_FLOAT_EQ (buffer.getSample (1, i), buffer.getSample (0, i)) << i;
}

TEST (HVXProcessorAudioCallback, ABlockLongerThanPreparedRunsInPiecesLikeSeparateBlocks)
{
    // 1636 samples, which makes pieces of 512, 512, 512 and 100: the last one checks a remainder
    // shorter than the prepared block.
    constexpr int longBlock = defaultBlock * 3 + 100;
    TestProcessor whole;
    TestProcessor pieces (whole.getTempDataRoot());
    prepare (whole, 1);
    prepare (pieces, 1);

    juce::AudioBuffer<float> input (2, longBlock);
    fillSine (input, defaultRate, 700.0, 0.5f);
    juce::MidiBuffer midi;

    auto wholeBuffer = input;
    whole.processBlockAsHost (wholeBuffer, midi);

    auto piecesBuffer = input;
    for (int start = 0; start < longBlock; start += defaultBlock)
    {
        // The piece refers to the samples of piecesBuffer and copies nothing, so the output lands
        // in place for the comparison below.
        juce::AudioBuffer<float> piece (piecesBuffer.getArrayOfWritePointers(), 2, start, std::min (defaultBlock, longBlock - start));
        pieces.processBlockAsHost (piece, midi);
    }

    // Two silent outputs would also be equal, so the level is checked before the samples are
    // compared exactly.
    EXPECT_GT (rmsDb (wholeBuffer.getReadPointer (0), longBlock), -20.0);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < longBlock; ++i)
            ASSERT_EQ (wholeBuffer.getSample (channel, i), piecesBuffer.getSample (channel, i)) << channel << " " << i;
}

// While the host plays, every piece of a block longer than prepared sees the host's one play
// position: the block is looked at once for a jump, over its whole length, and the jump is told for
// the whole block. Looked at per piece, each block of three pieces seemed to jump from where the
// last piece of the block before had ended (and the graph was reset at every block), while a real
// jump was forgotten by the block's next piece and a loop back by less than the block was taken
// for a jump.
TEST (HVXProcessorAudioCallback, APlayPositionJumpIsLookedForOncePerLongBlockOverItsWholeLength)
{
    // Asked for the position in every piece, it notes whether the processor told of a jump then.
    struct JumpWatchingPlayHead : public ScriptedPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            // The play head may be asked several times in one block, so a jump seen once is kept
            // until the test clears it.
            sawJump = sawJump || (processor != nullptr && processor->didPlayPositionJump());
            return ScriptedPlayHead::getPosition();
        }

        TestProcessor* processor = nullptr;
        mutable bool sawJump = false;
    };

    constexpr int longBlock = defaultBlock * 3;
    TestProcessor processor;
    prepare (processor, 0);
    JumpWatchingPlayHead playHead;
    playHead.processor = &processor;
    processor.setPlayHead (&playHead);

    // A long block has 1536 samples. After 3072 the next position is expected at 4608; 3608 is
    // 1000 back, more than a piece of 512 but less than the long block, and so no jump. From there
    // 5144 is expected, and 100000 is far outside.
    const struct
    {
        juce::int64 position;
        bool jumped;
    } blocks[] = {
        { 0, false },
        { longBlock, false },
        { 2 * longBlock, false },
        { 3 * longBlock - 1000, false }, // back by less than one long block
        { 100000, true },
        { 100000 + longBlock, false },
        { 100000 + 2 * longBlock, false },
    };

    juce::AudioBuffer<float> buffer (2, longBlock);
    juce::MidiBuffer midi;

    for (const auto& b : blocks)
    {
        SCOPED_TRACE (b.position);
        playHead.setPlaying (true, b.position);
        // Without this, the jump at 100000 would still be reported for the two blocks after it.
        playHead.sawJump = false;
        buffer.clear();
        processor.processBlockAsHost (buffer, midi);

        // Checked twice: first as seen from inside the block while its pieces ran, then as it
        // stands once the block is over.
        EXPECT_EQ (playHead.sawJump, b.jumped);
        EXPECT_EQ (processor.didPlayPositionJump(), b.jumped);
    }

    processor.setPlayHead (nullptr);
}

TEST (HVXProcessorAudioCallback, BypassDelaysTheDryInputByTheLatency)
{
    for (int stages = 0; stages <= HVXOversamplingHolder::maxStages; ++stages)
    {
        SCOPED_TRACE (stages);
        TestProcessor processor;
        prepare (processor, stages);
        const auto latency = processor.getLatencySamples();
        juce::MidiBuffer midi;

        // Normal processing first: the bypass starts from silence all the same.
        juce::AudioBuffer<float> loud (2, defaultBlock);
        fillSine (loud, defaultRate, 200.0, 0.5f);
        processor.processBlockAsHost (loud, midi);

        auto buffer = impulse (defaultBlock);
        processor.processBlockBypassed (buffer, midi);

        // With two stages the latency is 38, so sample 38 holds 1.0 on the left and -0.5 on the
        // right and every other sample is 0. The exact comparison shows that the dry input is
        // neither filtered nor scaled.
        for (int i = 0; i < defaultBlock; ++i)
        {
            ASSERT_EQ (buffer.getSample (0, i), i == latency ? 1.0f : 0.0f) << i;
            ASSERT_EQ (buffer.getSample (1, i), i == latency ? -0.5f : 0.0f) << i;
        }
    }
}

TEST (HVXProcessorAudioCallback, AfterARebuildTheBypassDelaysByTheNewLatency)
{
    // The filter node reports a latency longer than the line prepared so far; the rebuild readies
    // the line, the next block takes it up, longer and then shorter again.
    TestProcessor processor;
    prepare (processor, 0);
    // Read before the node reports any latency of its own, so it is the part that stays the same
    // through both rebuilds.
    const auto baseLatency = processor.getLatencySamples();
    auto& node = *processor.getAudioGraphManager()->getNode (HVXProcessorBase::filterNodeId);
    juce::MidiBuffer midi;

    // Both latencies are shorter than the block of 512, so each impulse comes out within the block
    // it went into.
    for (const auto nodeLatency : { 300, 40 })
    {
        SCOPED_TRACE (nodeLatency);
        node.setLatencySamples (nodeLatency);
        processor.getAudioGraphManagerObject()->triggerRebuild();

        juce::AudioBuffer<float> normal (2, defaultBlock);
        normal.clear();
        // This block lets the processor take up the line made ready by the rebuild before the
        // impulse is sent through it.
        processor.processBlockAsHost (normal, midi);

        auto buffer = impulse (defaultBlock);
        processor.processBlockBypassed (buffer, midi);
        const auto latency = baseLatency + nodeLatency;

        for (int i = 0; i < defaultBlock; ++i)
            ASSERT_EQ (buffer.getSample (0, i), i == latency ? 1.0f : 0.0f) << i;
    }
}

// The impulse has -0.5 in its second channel, which is not an input here. The right output has to
// show the left channel's 1.0 instead, both without a delay and with one.
TEST (HVXProcessorAudioCallback, BypassCopiesAMonoInputToBothOutputs)
{
    for (int stages : { 0, 1 })
    {
        SCOPED_TRACE (stages);
        TestProcessor processor;
        useMonoInput (processor);
        prepare (processor, stages);
        const auto latency = processor.getLatencySamples();

        auto buffer = impulse (defaultBlock);
        juce::MidiBuffer midi;
        processor.processBlockBypassed (buffer, midi);

        for (int i = 0; i < defaultBlock; ++i)
        {
            ASSERT_EQ (buffer.getSample (0, i), i == latency ? 1.0f : 0.0f) << i;
            ASSERT_EQ (buffer.getSample (1, i), buffer.getSample (0, i)) << i;
        }
    }
}

TEST (HVXProcessorAudioCallback, BypassLineSpansBlocksAndStartsSilentAfterEachNormalBlock)
{
    TestProcessor processor;
    prepare (processor, 2);
    const auto latency = processor.getLatencySamples();
    ASSERT_EQ (latency, 38);

    // Shorter than the latency of 38, so each sample stays in the line across at least two block
    // boundaries.
    constexpr int shortBlock = 16;
    juce::MidiBuffer midi;
    std::vector<float> out;

    // A ramp through several bypassed blocks comes out as the same ramp, 38 samples late.
    for (int block = 0; block < 6; ++block)
    {
        juce::AudioBuffer<float> buffer (2, shortBlock);
        // The ramp starts at 1, so its first value can be told from the silence before it.
        for (int i = 0; i < shortBlock; ++i)
            buffer.setSample (0, i, (float) (block * shortBlock + i + 1)), buffer.setSample (1, i, 0.0f);
        processor.processBlockBypassed (buffer, midi);
        for (int i = 0; i < shortBlock; ++i)
            out.push_back (buffer.getSample (0, i));
    }

    // Six blocks give 96 samples: sample 38 is 1 and sample 95 is 58. The last 38 values of the
    // ramp, 59 to 96, are still in the line.
    for (int i = 0; i < (int) out.size(); ++i)
        ASSERT_EQ (out[(size_t) i], i < latency ? 0.0f : (float) (i - latency + 1)) << i;

    // A normal block between two bypassed ones empties the line.
    juce::AudioBuffer<float> normal (2, shortBlock);
    normal.clear();
    processor.processBlockAsHost (normal, midi);

    // Exactly as long as the latency, so none of the 5.0 samples can come out yet. Anything but
    // silence would be what was left of the ramp.
    juce::AudioBuffer<float> buffer (2, latency);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 5.0f, latency);
    buffer.clear (1, 0, latency);
    processor.processBlockBypassed (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 0, latency), 0.0f);

    // An empty block changes nothing.
    juce::AudioBuffer<float> empty (2, 0);
    processor.processBlockBypassed (empty, midi);
}

TEST (HVXProcessorAudioCallback, NonRealtimeReachesTheGraphAtOnceAndAtEveryPrepare)
{
    TestProcessor processor;
    auto& graph = *processor.getAudioGraphManagerObject();

    processor.setNonRealtime (true);
    EXPECT_TRUE (graph.isNonRealtime());

    // Turned off in the graph alone, behind the processor's back, so that the prepare below has
    // something to put right.
    graph.setNonRealtime (false);
    prepare (processor, 0);
    EXPECT_TRUE (graph.isNonRealtime());

    processor.setNonRealtime (false);
    EXPECT_FALSE (graph.isNonRealtime());
}
