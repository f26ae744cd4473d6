#include "plugin/HVXProcessorTestAudio.h"

#include "foundation/HVXGlobalSettingsTable.h"
#include "foundation/HVXGlobalInfoInterface.h"
#include "foundation/HVXGlobalSettingsValues.h"
#include "foundation/HVXLogStream.h"
#include "foundation/HVXProcessorInterface.h"
#include "plugin/HVXInMemorySample.h"
#include "plugin/HVXSampleLoader.h"

#include <juce_audio_processors/juce_audio_processors.h>

std::atomic<int> HVXProcessorTestAudio::readPosition { 0 };

HVXProcessorTestAudio::HVXProcessorTestAudio (HVXProcessorInterface* processor)
    : HVXProcessorAccess (processor),
      standalone (processor->getAudioProcessor().wrapperType == juce::AudioProcessor::wrapperType_Standalone)
{
    if (! standalone)
        return;

    sample = std::make_unique<HVXInMemorySample> (*processorInterface->getAudioFormats());
    loader = std::make_unique<HVXSampleLoader> (
        *processorInterface->getAudioFormats(),
        [this] (std::unique_ptr<HVXInMemorySample> loaded) { swapIn (std::move (loaded)); },
        [this] (const juce::String& reason) { logLoadFailure (reason); });
    processorInterface->getGlobalInfo()->getValueTree().addListener (this);
}

HVXProcessorTestAudio::~HVXProcessorTestAudio()
{
    if (standalone)
        if (auto* globalInfo = processorInterface->getGlobalInfo())
            globalInfo->getValueTree().removeListener (this);

    loader.reset();
}

bool HVXProcessorTestAudio::waitUntilLoaded (int timeoutMs)
{
    return loader == nullptr || loader->waitUntilIdle (timeoutMs);
}

void HVXProcessorTestAudio::logLoadFailure (const juce::String& reason)
{
    processorInterface->getOrCreateLogger() << LogLevel::error << "[Test sample] " << reason;
}

juce::File HVXProcessorTestAudio::existingFileAt (const juce::String& path)
{
    // Only a full path names a file; anything else would be looked up in the working folder. The
    // setting is kept as the file holds it, so an edited path that no file system takes (too long,
    // or with control characters) is refused here, where it would be used.
    if (path.isEmpty() || ! HVXGlobalSettingsValues::isUsablePath (path) || ! juce::File::isAbsolutePath (path))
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
            loader->requestLoad ({ file, sampleRate.load (std::memory_order_relaxed), false });
    }
}

void HVXProcessorTestAudio::swapIn (std::unique_ptr<HVXInMemorySample> newSample)
{
    // The audio callback only ever sees whole samples. A file no format can read gives an unloaded
    // sample, and so silence in its place.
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
    sampleRate.store (hostSampleRate, std::memory_order_relaxed);
    playing.store (globalInfo->isDevFeatureEnabled (GlobalSettingsKeys::playStandaloneTestSample), std::memory_order_relaxed);

    // The held sample is converted anew from its file; until that is done it plays as it is, and
    // if its file is gone meanwhile it stays.
    if (hasFrames())
    {
        if (sample->getSampleRate() != (float) hostSampleRate)
            loader->requestLoad ({ sample->getFile(), hostSampleRate, true });

        return;
    }

    const auto file = existingFileAt (HVXGlobalSettingsTable::read (globalInfo, GlobalSettingsKeys::standaloneTestSamplePathId).toString());

    if (file != juce::File())
        loader->requestLoad ({ file, hostSampleRate, false });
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
