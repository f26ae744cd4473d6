#include "support/AllocationCounter.h"
#include "support/AudioTestHelpers.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

using namespace varnel::test;

// Loads the built VST3 bundle through JUCE's VST3 hosting, the way a host does.
class Vst3Plugin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const juce::File bundle (VARNEL_VST3_BUNDLE);
        ASSERT_TRUE (bundle.exists()) << "missing " << bundle.getFullPathName();

        format.findAllTypesForFile (types, bundle.getFullPathName());
        ASSERT_EQ (types.size(), 1);
    }

    std::unique_ptr<juce::AudioPluginInstance> createInstance (double rate, int blockSize)
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (*types[0], rate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
};

TEST_F (Vst3Plugin, DescribesTheProduct)
{
    const auto& d = *types[0];
    EXPECT_EQ (d.name, "Varnel Filter");
    EXPECT_EQ (d.manufacturerName, "Halvane");
    EXPECT_EQ (d.version, "1.4.0");
    EXPECT_EQ (d.category, "Fx|Filter");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
}

TEST_F (Vst3Plugin, HasStereoBusesAndNoMidi)
{
    auto plugin = createInstance (48000.0, 512);
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->getName(), "Varnel Filter");
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    ASSERT_EQ (plugin->getBusCount (true), 1);
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getChannelCountOfBus (true, 0), 2);
    EXPECT_EQ (plugin->getChannelCountOfBus (false, 0), 2);
}

TEST_F (Vst3Plugin, ProcessesABlock)
{
    constexpr double rate = 48000.0;
    auto plugin = createInstance (rate, 512);
    ASSERT_NE (plugin, nullptr);

    plugin->prepareToPlay (rate, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    fillSine (buffer, rate, 1000.0, 0.25f);
    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);
        EXPECT_TRUE (std::all_of (samples, samples + 512, [] (float x) { return std::isfinite (x); }));
        EXPECT_GT (rmsDb (samples, 512), -40.0);
    }

    plugin->releaseResources();
}

TEST_F (Vst3Plugin, StateSavesAndRestores)
{
    auto plugin = createInstance (44100.0, 256);
    ASSERT_NE (plugin, nullptr);

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto second = createInstance (44100.0, 256);
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), (int) state.getSize());

    juce::MemoryBlock restored;
    second->getStateInformation (restored);
    EXPECT_EQ (restored, state);
}
