/*
 * Feeds NaN and infinities to the processor, first through each parameter and then through an
 * input sample, and checks that the output stays finite and that the sound comes back. Rig wraps a
 * prepared processor with a noise source that advances as blocks are run, so two rigs given the
 * same sequence of run calls hear identical input. That lets the parameter test compare a hit
 * instance with a fresh one sample by sample, while the input test asks for finite output and a
 * level above near-silence.
 */
#include "graph/HVXAudioGraphManagerInterface.h"
#include "graph/HVXProcessorNodeBase.h"
#include "params/HVXFilterNodeParameterDefinitions.h"
#include "params/HVXParameter.h"
#include "params/HVXParameterManagerInterface.h"
#include "support/AudioTestHelpers.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace varnel::test;

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 256;
constexpr int blocksBefore = 4;
constexpr int blocksAfter = 24;

// A prepared processor with the low band off (so the crossover, too, carries the signal), fed
// noise that is the same for every instance.
class Rig
{
public:
    Rig()
    {
        processor.getAudioGraphManager()->getNode (3)->getNodeState().setProperty ("LowBandBypass", false, nullptr);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    HVXParameter& parameter (int index) { return *processor.getParameterManager()->getParameter (index); }

    // Runs `count` blocks and returns their output, left and right one after the other.
    std::vector<float> run (int count, const std::function<void (int block, juce::AudioBuffer<float>&)>& alterInput = {})
    {
        std::vector<float> output;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int block = 0; block < count; ++block)
        {
            // next moves on per channel, not per block, and carries over between calls: the first
            // block uses 2 and 5, the second 6 and 9. No number comes twice.
            for (int channel = 0; channel < 2; ++channel)
                fillNoise (buffer.getWritePointer (channel), blockSize, next++ * 2 + channel, 0.5f);

            if (alterInput)
                alterInput (block, buffer);

            processor.processBlockAsHost (buffer, midi);

            // Each block adds 256 left values and then 256 right ones, so 28 blocks give 14336.
            for (int channel = 0; channel < 2; ++channel)
                output.insert (output.end(), buffer.getReadPointer (channel), buffer.getReadPointer (channel) + blockSize);
        }

        return output;
    }

    TestProcessor processor;

private:
    juce::int64 next = 1;
};

bool allFinite (const std::vector<float>& samples)
{
    return std::all_of (samples.begin(), samples.end(), [] (float x) { return std::isfinite (x); });
}

// The start has to lie below the size, as the mean divides by the number of values left.
float rms (const std::vector<float>& samples, size_t from)
{
    double sum = 0.0;

    for (auto i = from; i < samples.size(); ++i)
        sum += (double) samples[i] * samples[i];

    return (float) std::sqrt (sum / (double) (samples.size() - from));
}
} // namespace

TEST (NonFiniteHostInput, ANonFiniteValueOnAnyParameterIsIgnoredAndTheNextValidValueSoundsAsOnAFreshInstance)
{
    const float badValues[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity() };

    for (int index = 0; index < HVXFilterNodeParameterDefinitions::numParameters; ++index)
    {
        for (const auto bad : badValues)
        {
            Rig hit;
            SCOPED_TRACE (hit.parameter (index).getParameterID() + " set to " + juce::String (bad));

            // A valid value other than the default, so that the step to it is heard.
            const auto valid = hit.parameter (index).getDefaultValue() < 0.5f ? 0.8f : 0.2f;
            const auto valueBefore = hit.parameter (index).getValue();

            hit.parameter (index).setValue (bad);
            EXPECT_EQ (hit.parameter (index).getValue(), valueBefore);
            EXPECT_TRUE (std::isfinite (hit.parameter (index).getPlainValue()));

            // Four blocks run before the valid value is set, so that a bad value which had been
            // taken up would reach the audio. The fresh rig makes its step after the same four
            // blocks.
            auto hitOutput = hit.run (blocksBefore);
            hit.parameter (index).setValue (valid);
            const auto after = hit.run (blocksAfter);
            hitOutput.insert (hitOutput.end(), after.begin(), after.end());

            Rig fresh;
            auto freshOutput = fresh.run (blocksBefore);
            fresh.parameter (index).setValue (valid);
            const auto freshAfter = fresh.run (blocksAfter);
            freshOutput.insert (freshOutput.end(), freshAfter.begin(), freshAfter.end());

            EXPECT_TRUE (allFinite (hitOutput));
            // Exact equality, over the blocks before the step as well, so any audible trace of the
            // bad value fails the test.
            EXPECT_EQ (hitOutput, freshOutput);
        }
    }
}

TEST (NonFiniteHostInput, NonFiniteInputSamplesNeverSilenceThePluginForGood)
{
    const float badSamples[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity() };

    for (const auto filterMode : { 0, 18, 30, 45, 52, 58 })
    {
        for (const auto bad : badSamples)
        {
            SCOPED_TRACE ("filter type " + juce::String (filterMode) + ", input " + juce::String (bad));

            Rig rig;
            rig.processor.getAudioGraphManager()->getNode (3)->getNodeState().setProperty ("FilterMode", filterMode, nullptr);
            rig.parameter (4).setValue (0.9f); // high resonance

            // One bad left sample in the second block, after a clean one. In a filter with
            // feedback, a single NaN that enters the state feeds itself and would spoil all later
            // output.
            const auto output = rig.run (blocksBefore + blocksAfter, [&] (int block, juce::AudioBuffer<float>& input) {
                if (block == 1)
                    input.setSample (0, 17, bad);
            });

            EXPECT_TRUE (allFinite (output));
            // The second half starts at value 7168, block 14, with twelve full blocks between it
            // and the one with the bad sample. A plugin stuck at silence would measure zero here.
            EXPECT_GT (rms (output, output.size() / 2), 1.0e-3f);
        }
    }
}
