/*
 * Drives a processor as a host would: it asks for fixed answers, offers bus layouts, runs audio
 * through it and saves its state. Each test builds its own ScaffoldProcessor, so nothing carries
 * over between tests. The audio test sets channels, rate and block size, then prepares, then
 * processes, and measures the level only after the last block.
 */
#include "plugin/ScaffoldProcessor.h"
#include "support/AllocationCounter.h"
#include "support/AudioTestHelpers.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
using Layout = juce::AudioProcessor::BusesLayout;

Layout makeLayout (juce::AudioChannelSet in, juce::AudioChannelSet out)
{
    Layout layout;
    // A disabled input set adds no bus, so makeLayout (none, stereo) has an empty input list
    // rather than a bus with zero channels.
    if (! in.isDisabled())
        layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}
} // namespace

TEST (ScaffoldProcessor, AnswersTheProductIdentity)
{
    ScaffoldProcessor processor;
    EXPECT_EQ (processor.getName(), "Varnel Filter");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getProgramName (0), "None");
    EXPECT_EQ (processor.getProgramName (7), "None");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
}

TEST (ScaffoldProcessor, AcceptsMonoOrStereoInWithStereoOutOnly)
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto none = juce::AudioChannelSet::disabled();

    const struct { Layout layout; bool supported; } cases[] = {
        { makeLayout (mono, stereo), true },
        { makeLayout (stereo, stereo), true },
        { makeLayout (stereo, mono), false },
        { makeLayout (none, stereo), false },
        { makeLayout (juce::AudioChannelSet::create5point1(), stereo), false },
    };

    ScaffoldProcessor processor;
    for (const auto& c : cases)
        EXPECT_EQ (processor.isBusesLayoutSupported (c.layout), c.supported);
}

TEST (ScaffoldProcessor, PassesStereoAudioThroughWithoutAllocating)
{
    constexpr double rate = 48000.0;
    ScaffoldProcessor processor;
    processor.setPlayConfigDetails (2, 2, rate, 512);
    processor.prepareToPlay (rate, 512);

    juce::AudioBuffer<float> buffer (2, 4096);
    fillSine (buffer, rate, 1000.0, 0.5f);
    juce::MidiBuffer midi;

    {
        ScopedAllocationCounter counter;
        for (int start = 0; start < buffer.getNumSamples(); start += 512)
        {
            // The block points into buffer at start and copies nothing, so the processed samples
            // stay there for the level checks. It is built inside the counted scope and must not
            // allocate either. Eight blocks of 512 cover the 4096 samples.
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, 512);
            processor.processBlock (block, midi);
        }
        EXPECT_EQ (counter.getCount(), 0u);
    }

    EXPECT_NEAR (magnitudeDbAt (buffer.getReadPointer (0), buffer.getNumSamples(), rate, 1000.0), gainToDb (0.5), 0.05);
    EXPECT_NEAR (magnitudeDbAt (buffer.getReadPointer (1), buffer.getNumSamples(), rate, 1000.0), gainToDb (0.5), 0.05);
}

TEST (ScaffoldProcessor, StateIsBinaryXmlOfTheProductRoot)
{
    ScaffoldProcessor processor;
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    // JUCE's binary XML begins with a four-byte mark and a four-byte length. Stopping here on a
    // shorter block keeps the read of the mark in bounds.
    ASSERT_GE (state.getSize(), 8u);
    EXPECT_EQ (juce::String (static_cast<const char*> (state.getData()), 4), "VC2!");

    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("VarnelFilter"));
}
