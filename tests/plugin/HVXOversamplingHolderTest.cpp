/*
 * Pins down what HVXOversamplingHolder computes and keeps: graph block sizes, latency, MIDI
 * delays, filter state and events carried between blocks. prepare has to come first, as it fixes
 * the factor, sizes and delays the other calls work with. A block then goes up through upsample
 * and placeMidiUp and down through downsample and placeMidiDown. The downward calls are given only
 * the host-side buffer and find their oversampled input in the holder.
 */
#include "plugin/HVXOversamplingHolder.h"

#include "support/AllocationCounter.h"
#include "support/AudioTestHelpers.h"
#include "support/FakeProcessorInterface.h"

#include <gtest/gtest.h>

#include <vector>

using namespace varnel::test;

namespace
{
struct PrepareCase
{
    double rate;
    int stages;
    int hostBlock;
    // At 44100 Hz, index 1 stands for 16 samples and 5, 6 and 7 for 256. The size grows with the
    // oversampled rate over 44100 and is cut to a whole number: 256 * 48000 / 44100 is 278.6, so
    // 278.
    int blockSizeIndex;
    int expectedGraphBlock;
};

std::vector<std::pair<int, int>> eventsOf (const juce::MidiBuffer& midi)
{
    std::vector<std::pair<int, int>> events;
    for (const auto event : midi)
        events.emplace_back (event.samplePosition, event.getMessage().getNoteNumber());
    return events;
}

// Note numbers serve as labels, by which eventsOf shows which event ended up where.
juce::MidiBuffer notesAt (std::initializer_list<std::pair<int, int>> positionsAndNotes)
{
    juce::MidiBuffer midi;
    for (const auto& [position, note] : positionsAndNotes)
        midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.5f), position);
    return midi;
}
} // namespace

TEST (HVXOversamplingHolder, GraphBlockSizeFollowsTheTableScaledByTheOversampledRate)
{
    const PrepareCase cases[] = {
        { 44100.0, 0, 512, 5, 256 },
        { 48000.0, 0, 512, 5, 278 },
        { 48000.0, 1, 512, 5, 557 },
        { 96000.0, 2, 512, 5, 2048 }, // 2229, capped by 4 x 512
        { 44100.0, 1, 64, 5, 128 },   // 512, capped by 2 x 64
        { 48000.0, 0, 512, 0, 8 },
        { 22050.0, 0, 512, 3, 64 }, // no scaling below 44100 Hz
        { 44100.0, 0, 512, 6, 256 },
        { 44100.0, 0, 512, 7, 256 },
        { 44100.0, 0, 512, -1, 256 }, // a negative index reads as the largest
        { 44100.0, 0, 512, 1, 16 },
        { 88200.0, 0, 512, 2, 64 },
    };

    FakeProcessorInterface processor;
    HVXOversamplingHolder holder (&processor);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, k " + juce::String (c.stages) + ", index " + juce::String (c.blockSizeIndex));
        holder.prepare (c.rate, c.hostBlock, c.stages);
        EXPECT_EQ (holder.oversamplingFactor, 1 << c.stages);
        EXPECT_DOUBLE_EQ (holder.oversampledSampleRate, c.rate * (1 << c.stages));
        EXPECT_EQ (holder.oversampledMaxBlockSize, c.hostBlock << c.stages);
        EXPECT_EQ (holder.getGraphBlockSize (c.blockSizeIndex), c.expectedGraphBlock);
    }
}

TEST (HVXOversamplingHolder, LatencyAndMidiDelaysPerStageCount)
{
    const struct
    {
        int stages;
        int latency;
        int upDelay;
        // Each delay is rounded on its own, so for one stage 19 and 13 add up to 32 while the
        // whole latency is 31.
        int downDelay;
    } cases[] = {
        { 0, 0, 0, 0 },
        { 1, 31, 19, 13 },
        { 2, 38, 23, 15 },
    };

    FakeProcessorInterface processor;
    HVXOversamplingHolder holder (&processor);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stages);
        holder.prepare (48000.0, 512, c.stages);
        EXPECT_EQ (holder.getTotalLatency (0), c.latency);
        EXPECT_EQ (holder.upsamplingMidiDelay, c.upDelay);
        EXPECT_EQ (holder.downsamplingMidiDelay, c.downDelay);
    }

    // The filters counted are the ones the chain runs: its latency is half their lengths.
    const auto stage0 = HVXOversamplingHolder::designStageFilterLengths (0);
    const auto stage1 = HVXOversamplingHolder::designStageFilterLengths (1);
    EXPECT_EQ (stage0.up, 75);
    EXPECT_EQ (stage0.down, 51);
    EXPECT_EQ (stage1.up, 35);
    EXPECT_EQ (stage1.down, 23);

    // A graph latency that does not divide evenly is added before the single rounding: 3
    // oversampled samples at factor 2 are 1.5 host samples, 32.5 in all, rounded away from zero.
    holder.prepare (48000.0, 512, 1);
    EXPECT_EQ (holder.getTotalLatency (3), 33);
    EXPECT_EQ (holder.getTotalLatency (2), 32);
}

TEST (HVXOversamplingHolder, RoundTripDelaysASineByTheReportedLatency)
{
    constexpr double rate = 48000.0;
    constexpr int block = 256;
    FakeProcessorInterface processor;

    for (int stages = 1; stages <= 2; ++stages)
    {
        SCOPED_TRACE (stages);
        HVXOversamplingHolder holder (&processor);
        holder.prepare (rate, block, stages);

        // An impulse in the pass band comes out at the latency (rounded) on both channels.
        juce::AudioBuffer<float> input (2, block), output (2, block);
        input.clear();
        input.setSample (0, 0, 1.0f);
        input.setSample (1, 0, 1.0f);

        auto oversampled = holder.upsample (input, block);
        EXPECT_EQ (oversampled.getNumSamples(), block << stages);
        // No oversampled audio is passed in: downsample works on what the upsample call before it
        // left in the holder.
        holder.downsample (output, block);

        for (int channel = 0; channel < 2; ++channel)
        {
            const auto* samples = output.getReadPointer (channel);
            // The largest magnitude, whatever its sign, marks the delay. At 31 or 38 samples it
            // falls well within the block of 256.
            const auto peak = std::max_element (samples, samples + block, [] (float a, float b) { return std::abs (a) < std::abs (b); }) - samples;
            EXPECT_NEAR ((double) peak, holder.getLatencyInHostSamples(), 1.0) << channel;
        }
    }
}

TEST (HVXOversamplingHolder, MidiPassesStraightThroughWithoutOversampling)
{
    FakeProcessorInterface processor;
    HVXOversamplingHolder holder (&processor);
    holder.prepare (44100.0, 64, 0);

    // Events at or beyond the block end are dropped, not carried.
    auto& up = holder.placeMidiUp (notesAt ({ { 0, 60 }, { 63, 61 }, { 64, 62 }, { 200, 63 } }), 64);
    EXPECT_EQ (eventsOf (up), (std::vector<std::pair<int, int>> { { 0, 60 }, { 63, 61 } }));
    EXPECT_TRUE (holder.placeMidiUp ({}, 64).isEmpty());

    // placeMidiDown takes its input from this member, so the test fills it directly. The note
    // already in host must be gone afterwards, and the one at 64 must not turn up in the second
    // call.
    holder.oversampledMidi = notesAt ({ { 5, 70 }, { 64, 71 } });
    juce::MidiBuffer host = notesAt ({ { 1, 1 } });
    holder.placeMidiDown (host, 64);
    EXPECT_EQ (eventsOf (host), (std::vector<std::pair<int, int>> { { 5, 70 } }));
    holder.oversampledMidi.clear();
    holder.placeMidiDown (host, 64);
    EXPECT_TRUE (host.isEmpty());
}

TEST (HVXOversamplingHolder, MidiIsMovedByTheFilterDelaysAndCarriedAcrossBlocks)
{
    FakeProcessorInterface processor;
    HVXOversamplingHolder holder (&processor);
    holder.prepare (44100.0, 64, 1);
    ASSERT_EQ (holder.upsamplingMidiDelay, 19);
    ASSERT_EQ (holder.downsamplingMidiDelay, 13);

    // Up: (p + 19) x 2 within the 128 oversampled samples; later events arrive in the next block at
    // their overflow position.
    auto& up = holder.placeMidiUp (notesAt ({ { 0, 60 }, { 44, 61 }, { 45, 62 }, { 63, 63 } }), 128);
    // (0 + 19) * 2 = 38 and (44 + 19) * 2 = 126 fit. Position 45 gives 128, the first sample of
    // the next block, and 63 gives 164, which is 36 there.
    EXPECT_EQ (eventsOf (up), (std::vector<std::pair<int, int>> { { 38, 60 }, { 126, 61 } }));
    // An empty block still has to be passed through for the carried events to come out.
    auto& next = holder.placeMidiUp ({}, 128);
    EXPECT_EQ (eventsOf (next), (std::vector<std::pair<int, int>> { { 0, 62 }, { 36, 63 } }));
    EXPECT_TRUE (holder.placeMidiUp ({}, 128).isEmpty());

    // Down: p / 2 (truncated) + 13, the overflow into the next host block.
    holder.oversampledMidi = notesAt ({ { 0, 70 }, { 101, 71 }, { 102, 72 }, { 127, 73 } });
    juce::MidiBuffer host;
    holder.placeMidiDown (host, 64);
    // 101 / 2 + 13 = 63 is the last position that fits; 102 gives 64 and 127 gives 76, which
    // become 0 and 12 in the next block.
    EXPECT_EQ (eventsOf (host), (std::vector<std::pair<int, int>> { { 13, 70 }, { 63, 71 } }));
    holder.oversampledMidi.clear();
    holder.placeMidiDown (host, 64);
    EXPECT_EQ (eventsOf (host), (std::vector<std::pair<int, int>> { { 0, 72 }, { 12, 73 } }));
}

TEST (HVXOversamplingHolder, PrepareStartsOverEveryTime)
{
    FakeProcessorInterface processor;
    HVXOversamplingHolder holder (&processor);
    holder.prepare (44100.0, 64, 1);

    holder.placeMidiUp (notesAt ({ { 63, 60 } }), 128);
    holder.oversampledMidi = notesAt ({ { 127, 70 } });
    juce::MidiBuffer host;
    holder.placeMidiDown (host, 64);
    // Without these carries, the checks for empty buffers at the end would prove nothing.
    ASSERT_FALSE (holder.midiCarryIn.isEmpty());
    ASSERT_FALSE (holder.midiCarryOut.isEmpty());

    // Leave energy in the filters' state; after the prepare, silence in gives silence out.
    juce::AudioBuffer<float> buffer (2, 64);
    fillSine (buffer, 44100.0, 1000.0, 1.0f);
    holder.upsample (buffer, 64);
    holder.downsample (buffer, 64);

    // The same settings as before: prepare must clear the state even when nothing has changed.
    holder.prepare (44100.0, 64, 1);
    buffer.clear();
    auto oversampled = holder.upsample (buffer, 64);
    EXPECT_EQ (oversampled.getMagnitude (0, oversampled.getNumSamples()), 0.0f);
    holder.downsample (buffer, 64);
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
    EXPECT_TRUE (holder.oversampledMidi.isEmpty());
    EXPECT_TRUE (holder.midiCarryIn.isEmpty());
    EXPECT_TRUE (holder.midiCarryOut.isEmpty());
}

TEST (HVXOversamplingHolder, SteadyStateAllocatesNothing)
{
    FakeProcessorInterface processor;
    HVXOversamplingHolder holder (&processor);
    holder.prepare (48000.0, 512, 2);

    juce::AudioBuffer<float> buffer (2, 512);
    fillSine (buffer, 48000.0, 440.0, 0.5f);
    const auto hostMidi = notesAt ({ { 3, 60 }, { 500, 61 } });
    juce::MidiBuffer out;
    // Room is made before the counter starts, so that filling this buffer need not allocate while
    // it runs.
    out.ensureSize (512);

    // Counts from here on, first block included. The note at 500 goes to (500 + 23) * 4 = 2092,
    // past the 2048 samples of the block, so carrying events over is covered as well.
    ScopedAllocationCounter counter;
    for (int block = 0; block < 4; ++block)
    {
        auto oversampled = holder.upsample (buffer, 512);
        holder.placeMidiUp (hostMidi, oversampled.getNumSamples());
        holder.downsample (buffer, 512);
        holder.placeMidiDown (out, 512);
    }
    EXPECT_EQ (counter.getCount(), 0u);
}
