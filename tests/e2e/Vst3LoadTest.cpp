#include "support/AllocationCounter.h"
#include "support/AudioTestHelpers.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <juce_audio_processors/juce_audio_processors.h>

using namespace varnel::test;

namespace
{
// The plug-in keeps its settings and log under the user's data folder ($XDG_DATA_HOME on Linux).
// While the tests run, that is a temporary folder of their own, removed afterwards, so that the
// plug-in under test never writes into the user's folders. Its settings name a port on 127.0.0.1
// on which nothing listens as the web service, so that the requests the plug-in sends when it
// starts never leave the machine.
class ScopedPluginDataHome
{
public:
    ScopedPluginDataHome()
    {
        const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);

        do
            folder = temp.getChildFile ("varnel-e2e-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        while (folder.exists());

        EXPECT_TRUE (folder.createDirectory());

        if (const auto* previous = std::getenv ("XDG_DATA_HOME"))
            previousValue = juce::String::fromUTF8 (previous);

        setenv ("XDG_DATA_HOME", folder.getFullPathName().toRawUTF8(), 1);

        const auto nowhere = "http://127.0.0.1:" + juce::String (LocalHttpServer::findClosedPort());
        juce::XmlElement settings ("GLOBAL_INFO");
        settings.setAttribute ("SERVICE_ADDRESS_PRODUCTION", nowhere);
        settings.setAttribute ("SERVICE_ADDRESS_STAGING", nowhere);

        const auto settingsFile = folder.getChildFile ("Halvane").getChildFile ("Varnel Filter").getChildFile ("global.settings");
        EXPECT_TRUE (settingsFile.getParentDirectory().createDirectory());
        EXPECT_TRUE (settings.writeTo (settingsFile));
    }

    ~ScopedPluginDataHome()
    {
        if (previousValue.has_value())
            setenv ("XDG_DATA_HOME", previousValue->toRawUTF8(), 1);
        else
            unsetenv ("XDG_DATA_HOME");

        folder.deleteRecursively();
    }

    const juce::File& getFolder() const noexcept { return folder; }

private:
    juce::File folder;
    std::optional<juce::String> previousValue;
};

// The identifier under which JUCE's VST3 wrapper hands a parameter to the host: the hash of the
// plug-in's own identifier, with the sign bit cleared.
juce::String vst3ParameterId (const juce::String& identifier)
{
    return juce::String ((juce::uint32) identifier.hashCode() & 0x7fffffffu);
}
} // namespace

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

    ScopedPluginDataHome dataHome;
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

TEST_F (Vst3Plugin, PresentsItsElevenParameters)
{
    auto plugin = createInstance (48000.0, 512);
    ASSERT_NE (plugin, nullptr);

    const struct
    {
        const char* identifier;
        const char* name;
        const char* defaultText;
    } expected[] = {
        { "HVXVarnelFilterNode_Main_InputGain", "Input", "0.0 dB" },
        { "HVXVarnelFilterNode_Main_OutputGain", "Output", "0.0 dB" },
        { "HVXVarnelFilterNode_Main_DryWet", "Dry Wet", "100%" },
        { "HVXVarnelFilterNode_Main_Cutoff", "Cutoff", "2.50 kHz" },
        { "HVXVarnelFilterNode_Main_NormResonance", "Resonance", "25%" },
        { "HVXVarnelFilterNode_Main_Spread", "Spread", "0%" },
        { "HVXVarnelFilterNode_Main_Morph", "Morph", "0%" },
        { "HVXVarnelFilterNode_Main_AmpMod", "Amp Mod", "0%" },
        { "HVXVarnelFilterNode_Main_LowCrossoverFreq", "Low Band", "160 Hz" },
        { "HVXVarnelFilterNode_Main_CutoffFollow", "Cutoff Mod", "0%" },
        { "HVXVarnelFilterNode_Main_MorphFollow", "Morph Mod", "0%" },
    };

    // The wrapper adds its own host bypass after the plug-in's parameters.
    const auto& parameters = plugin->getParameters();
    ASSERT_GE (parameters.size(), 11);

    for (int index = 0; index < 11; ++index)
    {
        const auto& e = expected[index];
        SCOPED_TRACE (e.identifier);
        auto* parameter = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[index]);
        ASSERT_NE (parameter, nullptr);

        EXPECT_EQ (parameter->getParameterID(), vst3ParameterId (e.identifier));
        EXPECT_EQ (parameter->getName (100), e.name);
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_EQ (parameter->getValue(), parameter->getDefaultValue());
        EXPECT_EQ (parameter->getCurrentValueAsText(), e.defaultText);
    }

    // Text from the host reads back through the same conversions.
    auto* cutoff = parameters[3];
    cutoff->setValueNotifyingHost (cutoff->getValueForText ("1 kHz"));
    EXPECT_EQ (cutoff->getCurrentValueAsText(), "1.00 kHz");

    // JUCE's VST3 wrapper publishes a program list only for more than one program: the single
    // program "None" gives the host no list at all.
    EXPECT_EQ (plugin->getNumPrograms(), 0);
}

TEST_F (Vst3Plugin, AcceptsMonoOrStereoInputWithStereoOutput)
{
    auto plugin = createInstance (48000.0, 512);
    ASSERT_NE (plugin, nullptr);

    using Set = juce::AudioChannelSet;
    const struct { Set in, out; bool supported; } cases[] = {
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), c.supported) << c.in.getDescription() << " " << c.out.getDescription();
    }
}

TEST_F (Vst3Plugin, KeepsItsFilesInTheUsersDataFolder)
{
    {
        auto plugin = createInstance (44100.0, 256);
        ASSERT_NE (plugin, nullptr);
    }

    // The start-up values were added to the settings the test wrote, and the log was written there.
    const auto productFolder = dataHome.getFolder().getChildFile ("Halvane").getChildFile ("Varnel Filter");
    const auto settings = juce::XmlDocument::parse (productFolder.getChildFile ("global.settings"));
    ASSERT_NE (settings, nullptr);
    EXPECT_TRUE (settings->hasAttribute ("FRAME_RATE_INDEX"));
    EXPECT_TRUE (settings->getStringAttribute ("SERVICE_ADDRESS_PRODUCTION").startsWith ("http://127.0.0.1:"));
    EXPECT_TRUE (productFolder.getChildFile ("Logs").isDirectory());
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
