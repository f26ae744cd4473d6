#include "plugin/HVXProcessorTestAudio.h"

#include "foundation/HVXGlobalInfo.h"
#include "foundation/HVXSharedVocabulary.h"
#include "plugin/HVXInMemorySample.h"
#include "plugin/HVXProcessorBase.h"
#include "plugin/HVXProcessorSettings.h"
#include "support/AudioTestHelpers.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace varnel::test;

namespace
{
// Builds the next processor as if the given plug-in wrapper created it.
class ScopedWrapperType
{
public:
    explicit ScopedWrapperType (juce::AudioProcessor::WrapperType type) { juce::AudioProcessor::setTypeOfNextNewPlugin (type); }
    ~ScopedWrapperType() { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined); }
};

// A WAV file of `numFrames` frames of a ramp (frame n holds offset + n / numFrames), so that every
// position of the sample can be told apart.
juce::File writeRampWav (const juce::File& folder, const juce::String& name, double rate, int channels, int numFrames, float offset = 0.0f)
{
    const auto file = folder.getChildFile (name);
    juce::AudioBuffer<float> audio (channels, numFrames);

    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < numFrames; ++i)
            audio.setSample (channel, i, offset + 0.5f * (float) i / (float) numFrames * (channel == 0 ? 1.0f : -1.0f));

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate, (unsigned int) channels, 32, {}, 0));
    EXPECT_NE (writer, nullptr);
    if (writer != nullptr)
        writer->writeFromAudioSampleBuffer (audio, 0, numFrames);
    return file;
}

struct HVXProcessorTestAudioStandalone : public ::testing::Test
{
    HVXProcessorTestAudioStandalone()
    {
        HVXProcessorTestAudio::setReadPosition (0);
    }

    ~HVXProcessorTestAudioStandalone() override
    {
        HVXProcessorTestAudio::setReadPosition (0);
    }

    // Sets the value and waits for the sample it may load on the loader's thread.
    void setSetting (const juce::Identifier& key, const juce::var& value)
    {
        processor->getGlobalInfoObject().getValueTree().setProperty (key, value, nullptr);
        EXPECT_TRUE (player().waitUntilLoaded());
    }

    void prepare (double rate, int blockSize)
    {
        processor->prepareToPlay (rate, blockSize);
        EXPECT_TRUE (player().waitUntilLoaded());
    }

    HVXProcessorTestAudio& player() { return processor->getTestAudio(); }

    // What the player writes into an input block of `numSamples` that held 9s.
    juce::AudioBuffer<float> render (int numSamples)
    {
        juce::AudioBuffer<float> input (2, numSamples);
        juce::FloatVectorOperations::fill (input.getWritePointer (0), 9.0f, numSamples);
        juce::FloatVectorOperations::fill (input.getWritePointer (1), 9.0f, numSamples);
        player().render (input, numSamples);
        return input;
    }

    ScopedWrapperType standalone { juce::AudioProcessor::wrapperType_Standalone };
    std::unique_ptr<TestProcessor> processor = std::make_unique<TestProcessor>();
    juce::File folder = processor->getTempDataRoot().getRoot();
};
} // namespace

TEST (HVXProcessorTestAudio, APlugInIgnoresTheSettingsAndNeverPlays)
{
    for (auto type : { juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_Undefined })
    {
        const ScopedWrapperType wrapper (type);
        TestProcessor processor;
        const auto file = writeRampWav (processor.getTempDataRoot().getRoot(), "ramp.wav", 48000.0, 1, 4800);
        auto& settings = processor.getGlobalInfoObject().getValueTree();
        settings.setProperty (GlobalSettingsKeys::standaloneTestSamplePathId, file.getFullPathName(), nullptr);
        settings.setProperty (GlobalSettingsKeys::playStandaloneTestSample, true, nullptr);
        processor.prepareToPlay (48000.0, 512);

        auto& player = processor.getTestAudio();
        EXPECT_FALSE (player.isStandalone());
        EXPECT_FALSE (player.isPlaying());
        EXPECT_EQ (player.getSample(), nullptr);

        // Silence in stays silence out: nothing replaces the input.
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        for (int block = 0; block < 4; ++block)
        {
            buffer.clear();
            processor.processBlockAsHost (buffer, midi);
            EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f);
        }
    }
}

TEST_F (HVXProcessorTestAudioStandalone, AMonoFileIsConvertedToTheHostRateAndHeardOnBothChannels)
{
    constexpr int frames = 44100 / 4;
    const auto file = writeRampWav (folder, "ramp.wav", 44100.0, 1, frames);

    // Before the first preparation the file stays at its own rate.
    setSetting (GlobalSettingsKeys::standaloneTestSamplePathId, file.getFullPathName());
    ASSERT_NE (player().getSample(), nullptr);
    EXPECT_TRUE (player().getSample()->isSampleLoaded());
    EXPECT_EQ (player().getSample()->getNumSamples(), frames);

    prepare (48000.0, 512);
    const auto* sample = player().getSample();
    EXPECT_EQ (sample->getNumSamples(), (int) std::ceil (frames * 48000.0 / 44100.0));
    EXPECT_FLOAT_EQ (sample->getSampleRate(), 48000.0f);
    EXPECT_EQ (sample->getLeft(), sample->getRight());

    // The prepare reads the switch from the developer features, which are off.
    EXPECT_FALSE (player().isPlaying());
    setSetting (GlobalSettingsKeys::playStandaloneTestSample, true);
    EXPECT_TRUE (player().isPlaying());

    // Through the processor: silence in, the sample out, the same on both channels.
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 8; ++block)
    {
        buffer.clear();
        processor->processBlockAsHost (buffer, midi);
    }

    EXPECT_GT (rmsDb (buffer.getReadPointer (0), 512), -40.0);
    for (int i = 0; i < 512; ++i)
        ASSERT_FLOAT_EQ (buffer.getSample (1, i), buffer.getSample (0, i)) << i;
}

TEST_F (HVXProcessorTestAudioStandalone, SwitchingOffAndOnResumesWhereItStopped)
{
    constexpr int frames = 1000;
    const auto file = writeRampWav (folder, "stereo.wav", 48000.0, 2, frames);
    setSetting (GlobalSettingsKeys::standaloneTestSamplePathId, file.getFullPathName());
    prepare (48000.0, 256);
    setSetting (GlobalSettingsKeys::playStandaloneTestSample, true);

    const auto* sample = player().getSample();
    ASSERT_EQ (sample->getNumSamples(), frames);
    ASSERT_NE (sample->getLeft(), sample->getRight());

    const auto first = render (300);
    EXPECT_FLOAT_EQ (first.getSample (0, 299), sample->getLeft()[299]);
    EXPECT_FLOAT_EQ (first.getSample (1, 299), sample->getRight()[299]);

    setSetting (GlobalSettingsKeys::playStandaloneTestSample, false);
    const auto off = render (300);
    EXPECT_EQ (off.getSample (0, 0), 9.0f);
    EXPECT_EQ (HVXProcessorTestAudio::getReadPosition(), 300);

    // On again: from position 300, looping at the end without a gap.
    setSetting (GlobalSettingsKeys::playStandaloneTestSample, true);
    const auto resumed = render (800);
    for (int i = 0; i < 800; ++i)
    {
        ASSERT_FLOAT_EQ (resumed.getSample (0, i), sample->getLeft()[(300 + i) % frames]) << i;
        ASSERT_FLOAT_EQ (resumed.getSample (1, i), sample->getRight()[(300 + i) % frames]) << i;
    }
}

TEST_F (HVXProcessorTestAudioStandalone, ANewFileReplacesTheSoundAndWrapsThePosition)
{
    const auto longFile = writeRampWav (folder, "long.wav", 48000.0, 1, 2000);
    const auto shortFile = writeRampWav (folder, "short.wav", 48000.0, 1, 500, 0.25f);
    setSetting (GlobalSettingsKeys::standaloneTestSamplePathId, longFile.getFullPathName());
    prepare (48000.0, 512);
    setSetting (GlobalSettingsKeys::playStandaloneTestSample, true);

    render (1200);
    ASSERT_EQ (HVXProcessorTestAudio::getReadPosition(), 1200);

    // A path that names nothing keeps the sample there is.
    const auto* held = player().getSample();
    for (const auto& path : { juce::String(), folder.getFullPathName(), folder.getChildFile ("missing.wav").getFullPathName(),
                              juce::String ("short.wav") })
    {
        setSetting (GlobalSettingsKeys::standaloneTestSamplePathId, path);
        EXPECT_EQ (player().getSample(), held) << path;
    }

#if ! JUCE_WINDOWS
    // A path with a control character is refused where it is read, even when it names a file
    // (Windows allows no such name).
    const auto controlled = shortFile.getSiblingFile ("short\x01.wav");
    ASSERT_TRUE (shortFile.copyFileTo (controlled));
    setSetting (GlobalSettingsKeys::standaloneTestSamplePathId, controlled.getFullPathName());
    EXPECT_EQ (player().getSample(), held);
#endif

    setSetting (GlobalSettingsKeys::standaloneTestSamplePathId, shortFile.getFullPathName());
    const auto* sample = player().getSample();
    ASSERT_EQ (sample->getNumSamples(), 500);

    // The position lay beyond the new end: the next block starts the new sample from its start.
    const auto next = render (600);
    for (int i = 0; i < 600; ++i)
        ASSERT_FLOAT_EQ (next.getSample (0, i), sample->getLeft()[i % 500]) << i;
    EXPECT_FLOAT_EQ (next.getSample (0, 0), 0.25f);

    // A file that exists but no format reads: an unloaded sample in its place, and silence from it.
    const auto unreadable = folder.getChildFile ("noise.wav");
    ASSERT_TRUE (unreadable.replaceWithText ("not audio"));
    setSetting (GlobalSettingsKeys::standaloneTestSamplePathId, unreadable.getFullPathName());
    EXPECT_FALSE (player().getSample()->isSampleLoaded());
    EXPECT_EQ (render (16).getSample (0, 0), 9.0f);
}

TEST_F (HVXProcessorTestAudioStandalone, TheCallbackNeverPreparesNorReadsAFile)
{
    // The settings name a file that appears only after the host's prepare.
    const auto file = folder.getChildFile ("later.wav");
    setSetting (GlobalSettingsKeys::standaloneTestSamplePathId, file.getFullPathName());
    processor->setRateAndBufferSizeDetails (48000.0, 256);
    prepare (48000.0, 256);
    ASSERT_FALSE (player().getSample()->isSampleLoaded());
    writeRampWav (folder, "later.wav", 48000.0, 1, 1000);

    // A state load changed the oversampling and has not prepared it yet: the block neither
    // prepares nor reads the file.
    auto& settings = *processor->getProcessorSettings();
    settings.settingsTree.setProperty (ProcessorSettingsKeys::oversamplingFactor, 1, nullptr);
    settings.needsFullPrepare = true;
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    processor->processBlockAsHost (buffer, midi);
    EXPECT_EQ (processor->getLatencySamples(), 0);
    EXPECT_FALSE (player().getSample()->isSampleLoaded());

    // The load's own prepare, off the audio thread, builds the new chain and reads the file.
    processor->resumeWithFadeIn();
    EXPECT_EQ (processor->getLatencySamples(), 31);
    EXPECT_TRUE (player().waitUntilLoaded());
    EXPECT_TRUE (player().getSample()->isSampleLoaded());
}
