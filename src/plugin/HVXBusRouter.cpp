/*
 * Maps the host's enabled input buses to two sides and fills a stereo buffer from them. The
 * routing is worked out ahead of the audio, so a block only looks up two channel indices.
 */
#include "plugin/HVXBusRouter.h"

#include "foundation/HVXProcessorInterface.h"

#include <juce_audio_processors/juce_audio_processors.h>

void HVXBusRouter::prepare (int blockSize)
{
    inputBuffer.setSize (numInputSides, juce::jmax (0, blockSize), false, false, true);
    updateRouting();
}

void HVXBusRouter::updateRouting()
{
    auto& processor = processorInterface->getAudioProcessor();
    // Both sides start at none, so with no mono or stereo bus enabled routeInput writes silence.
    sides[0] = sides[1] = -1;

    for (int busIndex = 0; busIndex < processor.getBusCount (true); ++busIndex)
    {
        const auto* bus = processor.getBus (true, busIndex);

        if (bus == nullptr || ! bus->isEnabled())
            continue;

        const auto layout = bus->getCurrentLayout();
        // The bus's offset in the host's buffer: a mono bus starting at channel 2 gives sides 2
        // and 2, a stereo one 2 and 3.
        const auto firstChannel = bus->getChannelIndexInProcessBlockBuffer (0);

        if (layout == juce::AudioChannelSet::mono())
        {
            sides[0] = firstChannel;
            sides[1] = firstChannel;
        }
        else if (layout == juce::AudioChannelSet::stereo())
        {
            sides[0] = firstChannel;
            sides[1] = firstChannel + 1;
        }
    }
}

bool HVXBusRouter::isInputInPlace (const juce::AudioBuffer<float>& hostBuffer) const noexcept
{
    // A mono input at channel 0 gives sides 0 and 0, so it fails here and is copied to both
    // channels.
    return sides[0] == 0 && sides[1] == 1 && hostBuffer.getNumChannels() >= numInputSides && ! hostBuffer.hasBeenCleared();
}

void HVXBusRouter::routeInput (const juce::AudioBuffer<float>& hostBuffer, int numSamples) noexcept
{
    // A block longer than the prepared buffer is cut to its length.
    numSamples = juce::jmin (numSamples, inputBuffer.getNumSamples());

    for (int side = 0; side < juce::jmin (numInputSides, inputBuffer.getNumChannels()); ++side)
    {
        const auto hostChannel = sides[side];

        if (hostChannel >= 0 && hostChannel < hostBuffer.getNumChannels() && ! hostBuffer.hasBeenCleared())
            inputBuffer.copyFrom (side, 0, hostBuffer, hostChannel, 0, numSamples);
        else
            inputBuffer.clear (side, 0, numSamples);
    }
}
