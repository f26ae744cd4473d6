#include "plugin/HVXProcessorTestAudio.h"

#include "foundation/HVXGlobalInfoInterface.h"
#include "foundation/HVXProcessorInterface.h"
#include "plugin/HVXInMemorySample.h"

#include <juce_audio_processors/juce_audio_processors.h>

std::atomic<int> HVXProcessorTestAudio::readPosition { 0 };

HVXProcessorTestAudio::HVXProcessorTestAudio (HVXProcessorInterface* processor)
    : HVXProcessorAccess (processor),
      standalone (processor->getAudioProcessor().wrapperType == juce::AudioProcessor::wrapperType_Standalone)
{
    if (! standalone)
        return;

    sample = std::make_unique<HVXInMemorySample> (*processorInterface->getAudioFormats());
    processorInterface->getGlobalInfo()->getValueTree().addListener (this);
}

HVXProcessorTestAudio::~HVXProcessorTestAudio()
{
    if (standalone)
        if (auto* globalInfo = processorInterface->getGlobalInfo())
            globalInfo->getValueTree().removeListener (this);
}

juce::File HVXProcessorTestAudio::existingFileAt (const juce::String& path)
{
    // Only a full path names a file; anything else would be looked up in the working folder.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return {};

    const juce::File file (path);
    return file.existsAsFile() ? file : juce::File();
}

bool HVXProcessorTestAudio::hasFrames() const noexcept
{
    return sample != nullptr && sample->isSampleLoaded() && sample->getNumSamples() >= 1;
}

//==============================================================================
void HVXProcessorTestAudio::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property == GlobalSettingsKeys::playStandaloneTestSample)
    {
        playing.store ((bool) tree.getProperty (property, false), std::memory_order_relaxed);
        return;
    }

    if (property == GlobalSettingsKeys::standaloneTestSamplePathId && standalone)
    {
        // A path that names nothing readable keeps the sample there is.
        const auto file = existingFileAt (tree.getProperty (property, juce::String()).toString());

        if (file != juce::File())
            swapInSampleFrom (file);
    }
}

void HVXProcessorTestAudio::swapInSampleFrom (const juce::File& file)
{
    // Loaded and converted here, on the message thread; the audio callback only ever sees whole
    // samples. A file no format can read leaves an unloaded sample, and so silence in its place.
    auto newSample = std::make_unique<HVXInMemorySample> (*processorInterface->getAudioFormats());
    newSample->loadFromFile (file.getFullPathName());

    if (sampleRate > 0.0 && newSample->isSampleLoaded())
        newSample->resampleTo ((float) sampleRate);

    {
        const juce::ScopedLock lock (processorInterface->getAudioProcessor().getCallbackLock());
        std::swap (sample, newSample);
    }

    // The old sample goes outside the lock.
    newSample.reset();
}

void HVXProcessorTestAudio::prepare (double hostSampleRate)
{
    if (! standalone)
        return;

    auto* globalInfo = processorInterface->getGlobalInfo();
    sampleRate = hostSampleRate;
    playing.store (globalInfo->isDevFeatureEnabled (GlobalSettingsKeys::playStandaloneTestSample), std::memory_order_relaxed);

    if (hasFrames())
    {
        sample->resampleTo ((float) hostSampleRate);
        return;
    }

    const auto file = existingFileAt (globalInfo->getProperty (GlobalSettingsKeys::standaloneTestSamplePathId, juce::String()).toString());

    if (file != juce::File() && sample->loadFromFile (file.getFullPathName()) == HVXInMemorySample::loaded)
        sample->resampleTo ((float) hostSampleRate);
}

//==============================================================================
void HVXProcessorTestAudio::render (juce::AudioBuffer<float>& input, int numSamples) noexcept
{
    if (! standalone || ! isPlaying() || ! hasFrames() || numSamples < 1 || input.getNumChannels() < 2)
        return;

    const auto length = sample->getNumSamples();
    const auto* left = sample->getLeft();
    const auto* right = sample->getRight();
    auto* outLeft = input.getWritePointer (0);
    auto* outRight = input.getWritePointer (1);
    auto position = readPosition.load (std::memory_order_relaxed);

    for (int i = 0; i < numSamples; ++i)
    {
        if (position >= length || position < 0)
            position = 0;

        outLeft[i] = left[position];
        outRight[i] = right[position];
        ++position;
    }

    readPosition.store (position, std::memory_order_relaxed);
}
