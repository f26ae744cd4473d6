#include "foundation/HVXAudioThreadScope.h"
#include "support/AllocationCounter.h"
#include "support/AudioTestHelpers.h"
#include "support/AudioThreadGuard.h"
#include "support/ComponentRenderer.h"
#include "support/StateXml.h"
#include "support/JuceTestEnvironment.h"
#include "support/ScopedPluginDataHome.h"
#include "support/ScreenGrab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <thread>
#include <vector>
#include <juce_audio_processors/juce_audio_processors.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

using namespace varnel::test;

namespace
{
// The identifier under which JUCE's VST3 wrapper hands a parameter to the host: the hash of the
// plug-in's own identifier, with the sign bit cleared.
juce::String vst3ParameterId (const juce::String& identifier)
{
    return juce::String ((juce::uint32) identifier.hashCode() & 0x7fffffffu);
}

// JUCE's VST3 hosting keeps the component's state as base64 text in an XML document of its own;
// the wrapper puts the plug-in's chunk ("VC2!", length, text, zero) inside it, behind a header.
juce::MemoryBlock componentStateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState, component;
    plugin.getStateInformation (hostState);

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* element = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (element->getAllSubText());

    return component;
}

// The plug-in's own chunk inside a component state; empty when there is none.
juce::MemoryBlock findPluginChunk (const juce::MemoryBlock& component)
{
    const auto* bytes = static_cast<const char*> (component.getData());

    for (size_t offset = 0; offset + 8 <= component.getSize(); ++offset)
    {
        if (std::memcmp (bytes + offset, "VC2!", 4) != 0)
            continue;

        const auto length = (size_t) juce::ByteOrder::littleEndianInt (bytes + offset + 4);

        if (offset + 8 + length + 1 <= component.getSize())
            return { bytes + offset, 8 + length + 1 };
    }

    return {};
}

std::unique_ptr<juce::XmlElement> pluginStateXml (juce::AudioPluginInstance& plugin)
{
    const auto chunk = findPluginChunk (componentStateOf (plugin));
    return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
}

// Frames exactly these bytes as the component's state the way JUCE's host keeps them: it decodes
// the IComponent element and passes its bytes unchanged to IComponent::setState in a memory stream.
juce::MemoryBlock hostBytesForComponent (const juce::MemoryBlock& component)
{
    juce::XmlElement hostState ("VST3PluginState");
    hostState.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());

    juce::MemoryBlock hostBytes;
    juce::AudioProcessor::copyXmlToBinary (hostState, hostBytes);
    return hostBytes;
}

// Hands the plug-in's component exactly these bytes as its state.
void setComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& component)
{
    const auto hostBytes = hostBytesForComponent (component);
    plugin.setStateInformation (hostBytes.getData(), (int) hostBytes.getSize());
}

// A state document as a host keeps it for a project: as the component's state.
juce::MemoryBlock hostStateFor (const juce::XmlElement& state)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (state, chunk);
    return hostBytesForComponent (chunk);
}

// Hands the plug-in a state document as a host restores a project.
void restorePluginState (juce::AudioPluginInstance& plugin, const juce::XmlElement& state)
{
    const auto hostBytes = hostStateFor (state);
    plugin.setStateInformation (hostBytes.getData(), (int) hostBytes.getSize());
}

// The trailer that JUCE's VST3 wrapper writes behind the plug-in's chunk: a zero, its private data
// (a ValueTree that holds the wrapper's own bypass), the private data's size as a little-endian
// uint64, and the identifier. Whoever made a state chose every one of those bytes.
const juce::String trailerIdentifier ("JUCEPrivateData");
constexpr size_t trailerIdentifierBytes = 15;
constexpr size_t trailerZeroBytes = 8;
constexpr size_t trailerSizeBytes = 8;
constexpr size_t trailerFramingBytes = trailerZeroBytes + trailerSizeBytes + trailerIdentifierBytes;

bool endsWithTrailer (const juce::MemoryBlock& state)
{
    return state.getSize() >= trailerSizeBytes + trailerIdentifierBytes
           && std::memcmp (static_cast<const char*> (state.getData()) + state.getSize() - trailerIdentifierBytes,
                           trailerIdentifier.toRawUTF8(), trailerIdentifierBytes)
                  == 0;
}

juce::uint64 trailerSizeOf (const juce::MemoryBlock& state)
{
    const auto* at = static_cast<const char*> (state.getData()) + state.getSize() - trailerIdentifierBytes - trailerSizeBytes;
    return (juce::uint64) juce::ByteOrder::littleEndianInt64 (at);
}

juce::MemoryBlock withTrailerSize (const juce::MemoryBlock& state, juce::uint64 size)
{
    auto forged = state;
    const auto littleEndian = juce::ByteOrder::swapIfBigEndian (size);
    forged.copyFrom (&littleEndian, (int) (forged.getSize() - trailerIdentifierBytes - trailerSizeBytes), trailerSizeBytes);
    return forged;
}

// The state with its private data replaced by these bytes, in a trailer that fits them.
juce::MemoryBlock withPrivateData (const juce::MemoryBlock& state, const juce::MemoryBlock& privateData)
{
    const auto pluginPart = state.getSize() - trailerFramingBytes - (size_t) trailerSizeOf (state);
    juce::MemoryOutputStream out;
    out.write (state.getData(), pluginPart);
    out.writeInt64 (0);
    out << privateData;
    out.writeInt64 ((juce::int64) privateData.getSize());
    out << trailerIdentifier;
    return out.getMemoryBlock();
}

// Private data in the form of a ValueTree as JUCE writes it, beginning with the wrapper's own tree
// and its bypass property, followed by `rest`.
juce::MemoryBlock privateDataWithBypassThen (std::initializer_list<juce::uint8> rest)
{
    juce::MemoryOutputStream out;
    out << "JUCEPrivateData" << juce::MemoryBlock ("", 1);
    out.writeCompressedInt (1);
    out << "Bypass" << juce::MemoryBlock ("", 1);

    for (auto byte : rest)
        out.writeByte ((char) byte);

    return out.getMemoryBlock();
}

// The latency the host knows of, once the plug-in's change notice has reached it.
int hostLatencyAfterNotice (juce::AudioPluginInstance& plugin, int expected)
{
    for (int attempt = 0; attempt < 200 && plugin.getLatencySamples() != expected; ++attempt)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    return plugin.getLatencySamples();
}

// Plays noise through prepared instances block by block, as a host's audio callback does, while the
// message loop runs for about the given time.
void playNoiseWhilePumping (std::initializer_list<juce::AudioPluginInstance*> instances, int milliseconds)
{
    constexpr int blockSize = 512;
    constexpr int blockMilliseconds = 10;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int elapsed = 0, block = 0; elapsed < milliseconds; elapsed += blockMilliseconds, ++block)
    {
        for (auto* instance : instances)
        {
            fillNoise (buffer.getWritePointer (0), blockSize, 2 * block, 0.25f);
            fillNoise (buffer.getWritePointer (1), blockSize, 2 * block + 1, 0.25f);
            instance->processBlock (buffer, midi);
        }

        juce::MessageManager::getInstance()->runDispatchLoopUntil (blockMilliseconds);
    }
}

// Whether most of a picture, sampled every 8 pixels, is the face's dark greys: neither light (an
// empty or foreign window) nor black (a window that was never painted).
bool showsTheFacesGreys (const juce::Image& picture)
{
    constexpr float blackest = 0.05f;
    constexpr float lightest = 0.35f;
    int greys = 0;

    for (int y = 0; y < picture.getHeight(); y += 8)
    {
        for (int x = 0; x < picture.getWidth(); x += 8)
        {
            const auto brightness = picture.getPixelAt (x, y).getBrightness();
            greys += (brightness > blackest && brightness < lightest) ? 1 : 0;
        }
    }

    return greys > (picture.getWidth() / 8) * (picture.getHeight() / 8) / 2;
}

// Where the response display sits in the editor at scale 1.
const juce::Rectangle<int> displayArea { 186, 60, 374, 168 };

// Pixels of the response curve's violet (line and fill) in an area of a picture; the face's greys
// have their three components within a few steps of each other.
int countCurvePixels (const juce::Image& picture, juce::Rectangle<int> area)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto colour = picture.getPixelAt (x, y);
            const int blue = colour.getBlue();
            count += (blue > colour.getRed() + 25 && blue > colour.getGreen() + 30) ? 1 : 0;
        }
    }

    return count;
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
    const struct
    {
        Set in, out;
        bool supported;
    } cases[] = {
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

TEST_F (Vst3Plugin, FiltersAudioThroughEveryTypeAtEveryOversamplingFactor)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int numFilterTypes = 59;
    constexpr int latencies[] { 0, 31, 38 };

    auto plugin = createInstance (rate, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (rate, blockSize);

    const auto initial = pluginStateXml (*plugin);
    ASSERT_NE (initial, nullptr);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int stages = 0; stages <= 2; ++stages)
    {
        for (int type = 0; type < numFilterTypes; ++type)
        {
            SCOPED_TRACE (juce::String (stages) + " stages, type " + juce::String (type));
            juce::XmlElement state (*initial);
            nodeStateOf (state)->setAttribute ("FilterMode", type);
            processorSettingsOf (state)->setAttribute ("OversamplingFactor", stages);
            restorePluginState (*plugin, state);

            // The fade-in after the load is silent for the latency, then ramps up over 1920 samples;
            // the blocks after it carry the filtered noise. This host hands the state over on the
            // thread that also runs its audio, so the plug-in leaves the prepare of a new factor to
            // its own message thread, which suspends processing, prepares and fades back in a few
            // tens of milliseconds later, and swaps a rebuilt graph in on that thread too; the
            // blocks meanwhile are silent: blocks go on, a millisecond apart and at most 2000 more,
            // until one carries sound.
            constexpr int blocksAfterFade = 8;
            constexpr int mostBlocks = blocksAfterFade + 2000;

            for (int block = 0; block < mostBlocks; ++block)
            {
                fillNoise (buffer.getWritePointer (0), blockSize, type * 16 + block, 0.25f);
                fillNoise (buffer.getWritePointer (1), blockSize, type * 16 + block + 8, 0.25f);
                plugin->processBlock (buffer, midi);

                if (block + 1 >= blocksAfterFade && rmsDb (buffer.getReadPointer (0), blockSize) > -60.0)
                    break;

                if (block + 1 >= blocksAfterFade)
                    juce::Thread::sleep (1);
            }

            for (int channel = 0; channel < 2; ++channel)
            {
                const auto* samples = buffer.getReadPointer (channel);
                ASSERT_TRUE (std::all_of (samples, samples + blockSize, [] (float x) { return std::isfinite (x); }));
                EXPECT_GT (rmsDb (samples, blockSize), -60.0) << channel;
            }

            ASSERT_EQ (hostLatencyAfterNotice (*plugin, latencies[stages]), latencies[stages]);
        }
    }

    plugin->releaseResources();
}

namespace
{
// What a host's audio thread saw, counted without allocating. The host's own classes and the
// plug-in's wrapper make a few guarded calls in every block whatever the plug-in does (JUCE's
// hosting and wrapper code: an allocation and a few uncontended locks, the wrapper's callback lock
// among them): a block is held against the most any block made before the first load.
struct HostAudioCounts
{
    enum Phase
    {
        warmingUp,
        steady,
        loading
    };

    std::atomic<int> phase { warmingUp };
    std::atomic<int> blocks { 0 };
    std::atomic<int> blocksEqualToInput { 0 };
    std::atomic<int> nonFiniteBlocks { 0 };
    std::atomic<std::uint64_t> mostSteadyCalls { 0 };
    std::atomic<std::size_t> mostSteadyAllocations { 0 };
    std::atomic<int> blocksAboveSteady { 0 };
    std::atomic<std::uint64_t> mostCallsWhileLoading { 0 };
};

void raiseTo (std::atomic<std::uint64_t>& most, std::uint64_t value)
{
    if (value > most.load())
        most.store (value);
}

// A host's audio thread: noise blocks through the plug-in until told to stop. Each call is marked
// as audio-thread work for the guard and counted for allocations: the module takes its heap, its
// locks and its system calls through the C library entry points that the test process replaces (on
// Linux; on Windows the module's are its own, and the test that uses this is skipped).
[[maybe_unused]] void runHostAudio (juce::AudioPluginInstance& plugin, int blockSize, const ScopedAudioThreadGuard& guard, HostAudioCounts& counts,
                                    const std::atomic<bool>& keepGoing)
{
    juce::AudioBuffer<float> buffer (2, blockSize), input (2, blockSize);
    juce::MidiBuffer midi;

    for (int block = 0; keepGoing.load(); ++block)
    {
        fillNoise (input.getWritePointer (0), blockSize, 2 * block, 0.25f);
        fillNoise (input.getWritePointer (1), blockSize, 2 * block + 1, 0.25f);
        buffer.makeCopyOf (input, true);

        const auto phase = counts.phase.load();
        const auto callsBefore = guard.getTotal();
        std::size_t allocations = 0;

        {
            const ScopedAllocationCounter allocationCounter;
            const HVXAudioThreadScope audioThread;
            plugin.processBlock (buffer, midi);
            allocations = allocationCounter.getCount();
        }

        const auto calls = guard.getTotal() - callsBefore;

        if (phase == HostAudioCounts::steady)
        {
            raiseTo (counts.mostSteadyCalls, calls);

            if (allocations > counts.mostSteadyAllocations.load())
                counts.mostSteadyAllocations.store (allocations);
        }
        else if (phase == HostAudioCounts::loading)
        {
            raiseTo (counts.mostCallsWhileLoading, calls);
            counts.blocksAboveSteady += calls > counts.mostSteadyCalls.load() || allocations > counts.mostSteadyAllocations.load() ? 1 : 0;
        }

        bool equal = true, finite = true;

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
            {
                equal = equal && buffer.getSample (channel, i) == input.getSample (channel, i);
                finite = finite && std::isfinite (buffer.getSample (channel, i));
            }

        counts.blocksEqualToInput += equal ? 1 : 0;
        counts.nonFiniteBlocks += finite ? 0 : 1;
        ++counts.blocks;
        std::this_thread::yield();
    }
}

[[maybe_unused]] std::uint64_t systemCallsIn (const ScopedAudioThreadGuard& guard)
{
    std::uint64_t calls = 0;

    for (const auto call : { GuardedCall::conditionSignal, GuardedCall::conditionWait, GuardedCall::write, GuardedCall::read,
                             GuardedCall::poll, GuardedCall::sleep })
        calls += guard.getCount (call);

    return calls;
}
} // namespace

// A Linux host with the plug-in's window closed: audio runs on a thread of its own while the host
// restores states on another thread, which is not the plug-in's message thread, one every 4 to 8
// blocks, across every filter type with the oversampling factor changing at each load. The
// plug-in prepares every load off the audio thread: no block on the host's audio thread allocates
// or locks more than blocks did before any load (the host's classes and the wrapper's own calls),
// none makes a system call, none comes back as its input or with a non-finite sample, and the last
// load's latency reaches the host.
TEST_F (Vst3Plugin, StatesLoadedOnAHostThreadWhileAudioRunsNeverPrepareOnTheAudioThread)
{
#if JUCE_WINDOWS
    GTEST_SKIP() << "the module's heap and lock calls do not pass through the test process's replacements on Windows";
#else
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int numFilterTypes = 59;
    constexpr int latencies[] { 0, 31, 38 };
    constexpr int warmUpBlocks = 16;
    constexpr int steadyBlocks = 64;

    auto plugin = createInstance (rate, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (rate, blockSize);

    const auto initial = pluginStateXml (*plugin);
    ASSERT_NE (initial, nullptr);

    std::vector<juce::MemoryBlock> states;

    for (int type = 0; type < numFilterTypes; ++type)
    {
        juce::XmlElement state (*initial);
        nodeStateOf (state)->setAttribute ("FilterMode", type);
        processorSettingsOf (state)->setAttribute ("OversamplingFactor", type % 3);
        states.push_back (hostStateFor (state));
    }

    HostAudioCounts counts;
    std::atomic<bool> audioRunning { true }, loaderDone { false };

    const auto waitForBlocks = [&] (int numBlocks) {
        const auto target = counts.blocks.load() + numBlocks;

        while (counts.blocks.load() < target)
            std::this_thread::yield();
    };

    ScopedAudioThreadGuard guard;
    std::thread audio ([&] { runHostAudio (*plugin, blockSize, guard, counts, audioRunning); });
    waitForBlocks (warmUpBlocks);
    counts.phase = HostAudioCounts::steady;
    waitForBlocks (steadyBlocks);
    counts.phase = HostAudioCounts::loading;

    const auto blocksBefore = counts.blocks.load();
    const ScopedAudioThreadGuard loadGuard;

    std::thread loader ([&] {
        for (size_t index = 0; index < states.size(); ++index)
        {
            waitForBlocks (4 + (int) index % 5);
            plugin->setStateInformation (states[index].getData(), (int) states[index].getSize());
        }

        waitForBlocks (16);
        loaderDone = true;
    });

    // The host's message thread: the host takes its lock for each state it hands over.
    while (! loaderDone.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    loader.join();
    audioRunning = false;
    audio.join();

    std::cout << "[ e2e      ] before any load: at most " << counts.mostSteadyCalls.load() << " guarded calls and "
              << counts.mostSteadyAllocations.load() << " allocations in a block; during " << states.size() << " loads: "
              << counts.blocks.load() - blocksBefore << " blocks, at most " << counts.mostCallsWhileLoading.load()
              << " guarded calls in a block, " << counts.blocksAboveSteady.load() << " blocks above that; all calls: "
              << loadGuard.describe() << std::endl;

    EXPECT_EQ (counts.blocksAboveSteady.load(), 0) << loadGuard.describe();
    EXPECT_EQ (systemCallsIn (loadGuard), 0u) << loadGuard.describe();
    EXPECT_EQ (counts.blocksEqualToInput.load(), 0);
    EXPECT_EQ (counts.nonFiniteBlocks.load(), 0);

    // The last state's latency reaches the host through the plug-in's message thread.
    const auto lastStages = (numFilterTypes - 1) % 3;
    EXPECT_EQ (hostLatencyAfterNotice (*plugin, latencies[lastStages]), latencies[lastStages]);

    plugin->releaseResources();
#endif
}

namespace
{
// A script host's render: noise through the plug-in, block after block on one thread of its own,
// and a state load on that same thread between two blocks, one that changes the type to 30 and
// the oversampling factor to 4x. The fade around the load spans the latency at 4x (38 samples at
// 48 kHz) and the fade-in's ramp of 40 ms (1920 samples).
constexpr double loadRenderRate = 48000.0;
constexpr int loadRenderBlockSize = 512;
constexpr int fourTimesLatency = 38;
constexpr int fadeSamples = 1920;
constexpr int fadeBlocks = (fourTimesLatency + fadeSamples + loadRenderBlockSize - 1) / loadRenderBlockSize;

struct RenderAroundALoad
{
    // Set: the host declares the render offline before it prepares the plug-in.
    bool offline = false;
    int blocksBeforeLoad = 50;
    int blocksAfterLoad = 300;
    // Set: the host declares the render offline between the load and the next block.
    bool goOfflineAfterLoad = false;
    // A pause after each block that follows the load: a slow renderer, or a fast machine's message
    // thread that gets everywhere first.
    int millisecondsBetweenBlocks = 0;
};

struct RenderedAroundALoad
{
    // Both channels of every block after the load, block after block.
    std::vector<float> output;
    // Blocks after the load in which every sample is 0.
    int silentBlocks = 0;
    // The most guarded calls any block made once the plug-in had settled, before the load and after it.
    std::uint64_t mostCallsBeforeLoad = 0;
    std::uint64_t mostCallsAfterLoad = 0;
    // The latency the host knows of once the render is over.
    int hostLatency = 0;
};

bool isSilent (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);

        if (! std::all_of (samples, samples + buffer.getNumSamples(), [] (float x) { return x == 0.0f; }))
            return false;
    }

    return true;
}

RenderedAroundALoad renderBlocksAroundALoad (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state,
                                             const RenderAroundALoad& how, const ScopedAudioThreadGuard& guard)
{
    constexpr int blockSize = loadRenderBlockSize;
    // The first blocks after a prepare make calls of their own (the host's first process call).
    constexpr int settlingBlocks = 16;
    RenderedAroundALoad rendered;
    std::atomic<bool> done { false };

    std::thread render ([&] {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int block = 0; block < how.blocksBeforeLoad + how.blocksAfterLoad; ++block)
        {
            const auto afterLoad = block >= how.blocksBeforeLoad;

            if (block == how.blocksBeforeLoad)
            {
                plugin.setStateInformation (state.getData(), (int) state.getSize());

                if (how.goOfflineAfterLoad)
                    plugin.setNonRealtime (true);
            }

            fillNoise (buffer.getWritePointer (0), blockSize, 2 * block, 0.25f);
            fillNoise (buffer.getWritePointer (1), blockSize, 2 * block + 1, 0.25f);

            const auto callsBefore = guard.getTotal();
            {
                const HVXAudioThreadScope audioThread;
                plugin.processBlock (buffer, midi);
            }
            const auto calls = guard.getTotal() - callsBefore;

            if (! afterLoad)
            {
                if (block >= settlingBlocks)
                    rendered.mostCallsBeforeLoad = std::max (rendered.mostCallsBeforeLoad, calls);

                continue;
            }

            rendered.mostCallsAfterLoad = std::max (rendered.mostCallsAfterLoad, calls);
            rendered.silentBlocks += isSilent (buffer) ? 1 : 0;

            for (int channel = 0; channel < 2; ++channel)
                rendered.output.insert (rendered.output.end(), buffer.getReadPointer (channel),
                                        buffer.getReadPointer (channel) + blockSize);

            if (how.millisecondsBetweenBlocks > 0)
                juce::Thread::sleep (how.millisecondsBetweenBlocks);
        }

        done = true;
    });

    // The host's message thread runs meanwhile: JUCE's hosting takes its lock to hand a state over.
    while (! done.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    render.join();
    return rendered;
}

// Prepares a new instance as the host says and renders around the load.
RenderedAroundALoad renderAroundALoad (juce::AudioPluginInstance& plugin, const RenderAroundALoad& how)
{
    plugin.setNonRealtime (how.offline);
    plugin.prepareToPlay (loadRenderRate, loadRenderBlockSize);

    auto state = pluginStateXml (plugin);
    EXPECT_NE (state, nullptr);

    if (state == nullptr)
        return {};

    nodeStateOf (*state)->setAttribute ("FilterMode", 30);
    processorSettingsOf (*state)->setAttribute ("OversamplingFactor", 2);

    const ScopedAudioThreadGuard guard;
    auto rendered = renderBlocksAroundALoad (plugin, hostStateFor (*state), how, guard);
    rendered.hostLatency = hostLatencyAfterNotice (plugin, fourTimesLatency);
    plugin.releaseResources();
    return rendered;
}

// The sample at which two renders part, or -1 when they are the same.
long firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    const auto mismatch = std::mismatch (a.begin(), a.end(), b.begin(), b.end());
    return mismatch.first == a.end() && mismatch.second == b.end() ? -1L : (long) (mismatch.first - a.begin());
}
} // namespace

// A script host renders offline on one thread of its own and loads a state there between two
// blocks, one that changes the type and the oversampling factor. The load prepares the new factor
// before it returns: the blocks after it are silent for no longer than the load's own fade, back to
// back and 20 ms apart alike (time enough for the plug-in's message thread to get anywhere first),
// and the two renders are the same sample for sample.
TEST_F (Vst3Plugin, AnOfflineRenderHearsALoadOnItsOwnThreadAfterTheFadeTheSameAtAnyPace)
{
    auto first = createInstance (loadRenderRate, loadRenderBlockSize);
    auto second = createInstance (loadRenderRate, loadRenderBlockSize);
    ASSERT_TRUE (first != nullptr && second != nullptr);

    const auto backToBack = renderAroundALoad (*first, { .offline = true });
    const auto paced = renderAroundALoad (*second, { .offline = true, .millisecondsBetweenBlocks = 20 });

    std::cout << "[ e2e      ] offline, silent blocks after the load: " << backToBack.silentBlocks << " back to back, "
              << paced.silentBlocks << " with 20 ms between blocks (the fade spans " << fadeBlocks << ")" << std::endl;

    for (const auto* rendered : { &backToBack, &paced })
    {
        EXPECT_LE (rendered->silentBlocks, fadeBlocks);
        ASSERT_FALSE (rendered->output.empty());
        EXPECT_GT (rmsDb (rendered->output.data() + rendered->output.size() - loadRenderBlockSize, loadRenderBlockSize), -60.0);
        EXPECT_EQ (rendered->hostLatency, fourTimesLatency);
    }

    EXPECT_EQ (firstDifference (backToBack.output, paced.output), -1L);
}

// The same host in real time: the load on its audio thread leaves the prepare to the plug-in's
// message thread, and no block makes more guarded calls than blocks made before the load. When
// the host then declares the render offline, what the load left is carried out before the next
// block, without waiting for that thread.
TEST_F (Vst3Plugin, ALoadOnTheAudioThreadNeverPreparesInABlockAndAnOfflineSwitchCarriesItOut)
{
#if JUCE_WINDOWS
    GTEST_SKIP() << "the module's heap and lock calls do not pass through the test process's replacements on Windows";
#else
    auto first = createInstance (loadRenderRate, loadRenderBlockSize);
    auto second = createInstance (loadRenderRate, loadRenderBlockSize);
    ASSERT_TRUE (first != nullptr && second != nullptr);

    // Real time: blocks two milliseconds apart, for the message thread to prepare the load meanwhile.
    const auto realTime = renderAroundALoad (*first, { .blocksAfterLoad = 1000, .millisecondsBetweenBlocks = 2 });
    const auto goneOffline = renderAroundALoad (*second, { .goOfflineAfterLoad = true });

    std::cout << "[ e2e      ] real time, silent blocks after a load on the audio thread: " << realTime.silentBlocks
              << " two milliseconds apart; declared offline after the load: " << goneOffline.silentBlocks
              << "; most guarded calls in a block before the load " << realTime.mostCallsBeforeLoad << ", after it "
              << realTime.mostCallsAfterLoad << std::endl;

    EXPECT_LE (realTime.mostCallsAfterLoad, realTime.mostCallsBeforeLoad);
    EXPECT_LT (realTime.silentBlocks, 1000);
    EXPECT_LE (goneOffline.silentBlocks, fadeBlocks);
    EXPECT_EQ (realTime.hostLatency, fourTimesLatency);
    EXPECT_EQ (goneOffline.hostLatency, fourTimesLatency);
#endif
}

TEST_F (Vst3Plugin, HostBypassDelaysTheDryInputByTheReportedLatency)
{
    constexpr double rate = 44100.0;
    constexpr int blockSize = 256;

    auto plugin = createInstance (rate, blockSize);
    ASSERT_NE (plugin, nullptr);

    auto state = pluginStateXml (*plugin);
    ASSERT_NE (state, nullptr);
    processorSettingsOf (*state)->setAttribute ("OversamplingFactor", 1);
    restorePluginState (*plugin, *state);
    plugin->prepareToPlay (rate, blockSize);
    ASSERT_EQ (hostLatencyAfterNotice (*plugin, 31), 31);

    // The wrapper's own bypass parameter follows the plug-in's eleven.
    auto* bypass = plugin->getParameters().getLast();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getName (100), "Bypass");
    bypass->setValueNotifyingHost (1.0f);

    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    buffer.setSample (1, 0, 0.5f);
    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);

    for (int i = 0; i < blockSize; ++i)
    {
        ASSERT_EQ (buffer.getSample (0, i), i == 31 ? 1.0f : 0.0f) << i;
        ASSERT_EQ (buffer.getSample (1, i), i == 31 ? 0.5f : 0.0f) << i;
    }

    plugin->releaseResources();
}

namespace
{
// A host's transport, playing at 120 bpm in 4/4 from a position, moved on by the host after each
// block it sends.
class HostTransport : public juce::AudioPlayHead
{
public:
    HostTransport (double rate, juce::int64 start) : sampleRate (rate), position (start) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        constexpr double bpm = 120.0;
        constexpr double quartersPerBar = 4.0;
        const auto quarters = (double) position / sampleRate * bpm / 60.0;

        PositionInfo info;
        info.setIsPlaying (true);
        info.setTimeInSamples (position);
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setPpqPosition (quarters);
        info.setPpqPositionOfLastBarStart (std::floor (quarters / quartersPerBar) * quartersPerBar);
        return info;
    }

    void advance (int numSamples) { position += numSamples; }

private:
    const double sampleRate;
    juce::int64 position;
};

// What a host that plays sent and got back, block after block from one play position, with the
// cutoff automated at the start of some blocks.
struct PlayedBlocks
{
    std::vector<float> left, right;
    std::size_t mostAllocations = 0;
    std::uint64_t mostGuardedCalls = 0;
    std::uint64_t systemCalls = 0;
};

PlayedBlocks playWhileTransportRuns (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input, int blockSize,
                                     int automationEvery)
{
    HostTransport transport (plugin.getSampleRate(), 480000);
    plugin.setPlayHead (&transport);
    auto* cutoff = plugin.getParameters()[3];

    PlayedBlocks played;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start + blockSize <= input.getNumSamples(); start += blockSize)
    {
        for (int channel = 0; channel < 2; ++channel)
            buffer.copyFrom (channel, 0, input, channel, start, blockSize);

        if (start % automationEvery == 0)
            cutoff->setValueNotifyingHost (0.3f + 0.4f * (float) ((start / automationEvery) % 3) / 2.0f);

        {
            const ScopedAudioThreadGuard guard;
            const ScopedAllocationCounter allocations;

            {
                const HVXAudioThreadScope audioThread;
                plugin.processBlock (buffer, midi);
            }

            played.mostAllocations = std::max (played.mostAllocations, allocations.getCount());
            played.mostGuardedCalls = std::max (played.mostGuardedCalls, guard.getTotal());
            played.systemCalls += systemCallsIn (guard);
        }

        played.left.insert (played.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        played.right.insert (played.right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + blockSize);
        transport.advance (blockSize);
    }

    plugin.setPlayHead (nullptr);
    return played;
}
} // namespace

// A careless host prepares the plug-in for 512 samples, then plays and sends blocks of 1536. The
// plug-in's wrapper runs each in pieces of the announced size, with the play position moved on for
// each piece: nothing writes past a buffer (the AddressSanitizer step runs this test), no block
// allocates or locks more than its three pieces would as blocks of their own (the host's and the
// wrapper's few calls of every block, see HostAudioCounts) or makes a system call, and the output
// is sample for sample what the same input played in announced blocks gives, the cutoff automated
// at the same samples.
TEST_F (Vst3Plugin, HostBlocksLongerThanAnnouncedRunAsTheAnnouncedBlocksWould)
{
    constexpr double rate = 48000.0;
    constexpr int announced = 512;
    constexpr int oversized = 3 * announced;
    constexpr int totalSamples = 12 * oversized;

    auto careful = createInstance (rate, announced);
    auto careless = createInstance (rate, announced);
    ASSERT_NE (careful, nullptr);
    ASSERT_NE (careless, nullptr);

    for (auto* plugin : { careful.get(), careless.get() })
    {
        auto state = pluginStateXml (*plugin);
        ASSERT_NE (state, nullptr);
        nodeStateOf (*state)->setAttribute ("FilterMode", 12);
        processorSettingsOf (*state)->setAttribute ("OversamplingFactor", 1);
        restorePluginState (*plugin, *state);
        plugin->prepareToPlay (rate, announced);
        ASSERT_EQ (hostLatencyAfterNotice (*plugin, 31), 31);
    }

    juce::AudioBuffer<float> input (2, totalSamples);
    fillNoise (input.getWritePointer (0), totalSamples, 1, 0.25f);
    fillNoise (input.getWritePointer (1), totalSamples, 2, 0.25f);

    const auto inAnnouncedBlocks = playWhileTransportRuns (*careful, input, announced, 2 * oversized);
    const auto inOversizedBlocks = playWhileTransportRuns (*careless, input, oversized, 2 * oversized);

    std::cout << "[ e2e      ] announced blocks: at most " << inAnnouncedBlocks.mostAllocations << " allocations and "
              << inAnnouncedBlocks.mostGuardedCalls << " guarded calls; blocks of three: at most "
              << inOversizedBlocks.mostAllocations << " allocations and " << inOversizedBlocks.mostGuardedCalls
              << " guarded calls" << std::endl;

    ASSERT_EQ (inOversizedBlocks.left.size(), inAnnouncedBlocks.left.size());
    EXPECT_GT (rmsDb (inOversizedBlocks.left.data(), totalSamples), -60.0);
    EXPECT_EQ (firstDifference (inOversizedBlocks.left, inAnnouncedBlocks.left), -1);
    EXPECT_EQ (firstDifference (inOversizedBlocks.right, inAnnouncedBlocks.right), -1);

#if ! JUCE_WINDOWS
    // JUCE's wrapper takes one allocation in each run of the plug-in's block (the announced blocks
    // make it too): the pieces add that one each, and the wrapper's piece-wise run adds none.
    constexpr std::size_t wrapperAllocationsPerRun = 1;
    constexpr std::size_t piecesPerBlock = oversized / announced;
    EXPECT_LE (inOversizedBlocks.mostAllocations, inAnnouncedBlocks.mostAllocations + (piecesPerBlock - 1) * wrapperAllocationsPerRun);
    EXPECT_LE (inOversizedBlocks.mostGuardedCalls, 3 * inAnnouncedBlocks.mostGuardedCalls);
    EXPECT_EQ (inOversizedBlocks.systemCalls, 0u);
#endif

    careful->releaseResources();
    careless->releaseResources();
}

namespace
{
using Steinberg::int32;
using Steinberg::Vst::ParamID;
using Steinberg::Vst::ParamValue;

// A parameter's points within one process call, as a host hands them to the plug-in.
class HostPointQueue final : public Steinberg::Vst::IParamValueQueue
{
public:
    struct Point
    {
        int32 offset;
        ParamValue value;
    };

    HostPointQueue (ParamID parameter, std::vector<Point> pointsInCall) : id (parameter), points (std::move (pointsInCall)) {}

    ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return (int32) points.size(); }

    Steinberg::tresult PLUGIN_API getPoint (int32 index, int32& offset, ParamValue& value) override
    {
        if (index < 0 || index >= getPointCount())
            return Steinberg::kResultFalse;

        offset = points[(size_t) index].offset;
        value = points[(size_t) index].value;
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API addPoint (int32, ParamValue, int32&) override { return Steinberg::kResultFalse; }

    // Lives on the host's stack for one call: never counted, never handed out as another interface.
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** object) override
    {
        *object = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    const ParamID id;
    const std::vector<Point> points;
};

class HostParameterChanges final : public Steinberg::Vst::IParameterChanges
{
public:
    explicit HostParameterChanges (std::vector<HostPointQueue>& queuesInCall) : queues (queuesInCall) {}

    int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }

    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? &queues[(size_t) index] : nullptr;
    }

    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const ParamID&, int32&) override { return nullptr; }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** object) override
    {
        *object = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    std::vector<HostPointQueue>& queues;
};

// One process call as a VST3 host makes it: stereo in and out (the output in buffers of its own),
// playing from a position at 120 bpm, with the given parameter changes.
void callProcess (Steinberg::Vst::IAudioProcessor& processor, juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output,
                  juce::int64 position, std::vector<HostPointQueue> queues)
{
    using namespace Steinberg::Vst;
    HostParameterChanges changes (queues);

    ProcessContext context {};
    context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid;
    context.sampleRate = 48000.0;
    context.projectTimeSamples = position;
    context.tempo = 120.0;
    context.projectTimeMusic = (double) position / context.sampleRate * 2.0;

    AudioBusBuffers inputBus {}, outputBus {};
    inputBus.numChannels = outputBus.numChannels = 2;
    float* inputChannels[] { input.getWritePointer (0), input.getWritePointer (1) };
    float* outputChannels[] { output.getWritePointer (0), output.getWritePointer (1) };
    inputBus.channelBuffers32 = inputChannels;
    outputBus.channelBuffers32 = outputChannels;

    ProcessData data {};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = input.getNumSamples();
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    data.inputParameterChanges = &changes;
    data.processContext = &context;

    EXPECT_EQ (processor.process (data), Steinberg::kResultTrue);
}
} // namespace

// A VST3 host that calls process with more samples than it announced hands over parameter changes
// anywhere in the call, as sample offsets. Each piece the wrapper runs gets those that fall in it
// (the last of a parameter's points there, as in any call; an offset past the call's end belongs
// to its last piece), so the output is sample for sample that of announced calls carrying the same
// changes at the same samples.
TEST_F (Vst3Plugin, HostBlocksLongerThanAnnouncedGiveEachPieceTheParameterChangesThatFallInIt)
{
    constexpr double rate = 48000.0;
    constexpr int announced = 512;
    constexpr int oversized = 3 * announced;
    constexpr int numCalls = 4;

    auto careful = createInstance (rate, announced);
    auto careless = createInstance (rate, announced);
    ASSERT_NE (careful, nullptr);
    ASSERT_NE (careless, nullptr);

    for (auto* plugin : { careful.get(), careless.get() })
        plugin->prepareToPlay (rate, announced);

    // The plug-in's own audio processor interface, which JUCE's host calls.
    struct ProcessorFinder final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override
        {
            if (auto* component = client.getIComponentPtr())
                component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, (void**) &processor);
        }

        Steinberg::Vst::IAudioProcessor* processor = nullptr;
    };

    const auto processorOf = [] (juce::AudioPluginInstance& plugin) {
        ProcessorFinder finder;
        plugin.getExtensions (finder);
        return finder.processor;
    };

    auto* carefulProcessor = processorOf (*careful);
    auto* carelessProcessor = processorOf (*careless);
    ASSERT_NE (carefulProcessor, nullptr);
    ASSERT_NE (carelessProcessor, nullptr);

    const auto cutoff = (ParamID) vst3ParameterId ("HVXVarnelFilterNode_Main_Cutoff").getLargeIntValue();
    const auto inputGain = (ParamID) vst3ParameterId ("HVXVarnelFilterNode_Main_InputGain").getLargeIntValue();

    juce::AudioBuffer<float> input (2, oversized * numCalls), carefulOutput (2, oversized * numCalls), carelessOutput (2, oversized * numCalls);
    fillNoise (input.getWritePointer (0), input.getNumSamples(), 5, 0.25f);
    fillNoise (input.getWritePointer (1), input.getNumSamples(), 6, 0.25f);

    for (int call = 0; call < numCalls; ++call)
    {
        const auto start = call * oversized;
        const auto step = 0.1 * call;
        juce::AudioBuffer<float> longInput (input.getArrayOfWritePointers(), 2, start, oversized);
        juce::AudioBuffer<float> longOutput (carelessOutput.getArrayOfWritePointers(), 2, start, oversized);

        // The cutoff in the first and the last piece (once past the call's end), the gain twice in
        // the second piece.
        callProcess (*carelessProcessor, longInput, longOutput, 480000 + start,
                     { HostPointQueue (cutoff, { { 200, 0.2 + step }, { oversized + 40, 0.7 - step } }),
                       HostPointQueue (inputGain, { { announced + 100, 0.5 }, { announced + 400, 0.7 + step } }) });

        for (int piece = 0; piece < 3; ++piece)
        {
            const auto pieceStart = start + piece * announced;
            juce::AudioBuffer<float> pieceInput (input.getArrayOfWritePointers(), 2, pieceStart, announced);
            juce::AudioBuffer<float> pieceOutput (carefulOutput.getArrayOfWritePointers(), 2, pieceStart, announced);
            std::vector<HostPointQueue> queues;

            if (piece == 0)
                queues.emplace_back (cutoff, std::vector<HostPointQueue::Point> { { 200, 0.2 + step } });
            else if (piece == 1)
                queues.emplace_back (inputGain, std::vector<HostPointQueue::Point> { { 100, 0.5 }, { 400, 0.7 + step } });
            else
                queues.emplace_back (cutoff, std::vector<HostPointQueue::Point> { { announced - 1, 0.7 - step } });

            callProcess (*carefulProcessor, pieceInput, pieceOutput, 480000 + pieceStart, std::move (queues));
        }
    }

    carefulProcessor->release();
    carelessProcessor->release();

    std::vector<float> carefulLeft (carefulOutput.getReadPointer (0), carefulOutput.getReadPointer (0) + carefulOutput.getNumSamples());
    std::vector<float> carelessLeft (carelessOutput.getReadPointer (0), carelessOutput.getReadPointer (0) + carelessOutput.getNumSamples());
    EXPECT_GT (rmsDb (carelessLeft.data(), (int) carelessLeft.size()), -60.0);
    EXPECT_EQ (firstDifference (carelessLeft, carefulLeft), -1);
    EXPECT_EQ (careless->getParameters()[3]->getValue(), careful->getParameters()[3]->getValue());

    careful->releaseResources();
    careless->releaseResources();
}

TEST_F (Vst3Plugin, StateSavesAndRestoresThroughTheHost)
{
    auto plugin = createInstance (44100.0, 256);
    ASSERT_NE (plugin, nullptr);

    // Inside the host's state: the plug-in's chunk, whose length field covers its text.
    const auto chunk = findPluginChunk (componentStateOf (*plugin));
    ASSERT_GT (chunk.getSize(), 9u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (chunk.getData()), juce::ByteOrder::littleEndianInt ("VC2!"));
    EXPECT_EQ (static_cast<const char*> (chunk.getData())[chunk.getSize() - 1], 0);

    auto* cutoff = plugin->getParameters()[3];
    cutoff->setValueNotifyingHost (0.3f);
    auto state = pluginStateXml (*plugin);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getTagName(), "VarnelFilter");
    nodeStateOf (*state)->setAttribute ("FilterMode", 17);
    processorSettingsOf (*state)->setAttribute ("InternalBlockSize", 2);

    juce::MemoryBlock hostState;
    restorePluginState (*plugin, *state);
    plugin->getStateInformation (hostState);

    // A second instance restored from the host's state holds the same sound.
    auto second = createInstance (44100.0, 256);
    ASSERT_NE (second, nullptr);
    second->setStateInformation (hostState.getData(), (int) hostState.getSize());

    EXPECT_NEAR (second->getParameters()[3]->getValue(), 0.3f, 1.0e-6f);
    auto restored = pluginStateXml (*second);
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (nodeStateOf (*restored)->getIntAttribute ("FilterMode"), 17);
    EXPECT_EQ (processorSettingsOf (*restored)->getIntAttribute ("InternalBlockSize"), 2);
    EXPECT_EQ (restored->getChildByName ("SessionInfo")->getStringAttribute ("SESSION_ID"),
               state->getChildByName ("SessionInfo")->getStringAttribute ("SESSION_ID"));

    // Bytes that are no state of the plug-in change nothing.
    const char garbage[] = "VC2!\x10\0\0\0not xml at all";
    juce::XmlElement junk ("VST3PluginState");
    junk.createNewChildElement ("IComponent")->addTextElement (juce::MemoryBlock (garbage, sizeof (garbage)).toBase64Encoding());
    juce::MemoryBlock junkBytes;
    juce::AudioProcessor::copyXmlToBinary (junk, junkBytes);
    second->setStateInformation (junkBytes.getData(), (int) junkBytes.getSize());
    EXPECT_EQ (pluginStateXml (*second)->toString(), restored->toString());
}

// A host hands the plug-in what an attacker made: states that would hang or crash JUCE's XML parser
// and non-finite parameter values. Each call returns, the state stays as it was, and the audio stays
// finite and audible.
TEST_F (Vst3Plugin, HostileStatesAndNonFiniteValuesLeaveThePluginAsItWas)
{
    auto plugin = createInstance (44100.0, 256);
    ASSERT_NE (plugin, nullptr);
    plugin->getParameters()[3]->setValueNotifyingHost (0.3f);
    const auto before = pluginStateXml (*plugin)->toString();

    juce::String deep ("<VarnelFilter><App_State>");
    for (int i = 0; i < 100000; ++i)
        deep << "<a>";

    const juce::String hostile[] = {
        R"(<?xml version="1.0"?><!DOCTYPE x[<!ENTITY a "aaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]>)"
        R"(<VarnelFilter><Meta TAGS="&b;" VERSION="1.4.0"/><App_State/></VarnelFilter>)",
        deep,
    };

    for (const auto& text : hostile)
    {
        juce::MemoryBlock chunk;
        chunk.append ("VC2!", 4);
        const auto length = (juce::uint32) text.getNumBytesAsUTF8();
        chunk.append (&length, 4);
        chunk.append (text.toRawUTF8(), length + 1);

        juce::XmlElement hostState ("VST3PluginState");
        hostState.createNewChildElement ("IComponent")->addTextElement (chunk.toBase64Encoding());
        juce::MemoryBlock hostBytes;
        juce::AudioProcessor::copyXmlToBinary (hostState, hostBytes);

        plugin->setStateInformation (hostBytes.getData(), (int) hostBytes.getSize());
        EXPECT_EQ (pluginStateXml (*plugin)->toString(), before);
    }

    for (auto* parameter : plugin->getParameters())
        parameter->setValue (std::numeric_limits<float>::quiet_NaN());

    plugin->prepareToPlay (44100.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    juce::Random random (3);
    double energy = 0.0;

    for (int block = 0; block < 40; ++block)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (channel, i, random.nextFloat() - 0.5f);

        plugin->processBlock (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 256; ++i)
            {
                ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i))) << "block " << block;
                energy += buffer.getSample (channel, i) * buffer.getSample (channel, i);
            }
    }

    EXPECT_GT (energy, 1.0);
    plugin->releaseResources();
}

// JUCE's wrapper finds its private data through the size in the state's trailer. A state from a
// project or a shared preset can claim any size there, and any counts inside the private data: the
// wrapper reads nothing outside the state, ignores a trailer that does not fit (the plug-in's own
// chunk still loads, as from a JUCE version that wrote no trailer), and a good state loaded after
// each of them restores exactly.
TEST_F (Vst3Plugin, ForgedStateTrailersReadNothingOutsideTheStateAndGoodStatesStillLoad)
{
    auto plugin = createInstance (44100.0, 256);
    ASSERT_NE (plugin, nullptr);
    auto* cutoff = plugin->getParameters()[3];
    auto* bypass = plugin->getParameters().getLast();
    ASSERT_EQ (bypass->getName (100), "Bypass");

    // Two good states: A with the wrapper's bypass on, which only the trailer carries, B with it off.
    cutoff->setValueNotifyingHost (0.3f);
    bypass->setValueNotifyingHost (1.0f);
    const auto stateA = componentStateOf (*plugin);
    cutoff->setValueNotifyingHost (0.7f);
    bypass->setValueNotifyingHost (0.0f);
    const auto stateB = componentStateOf (*plugin);

    ASSERT_TRUE (endsWithTrailer (stateA));
    const auto written = trailerSizeOf (stateA);
    ASSERT_GT (written, 0u);
    ASSERT_LE (written + trailerFramingBytes, (juce::uint64) stateA.getSize());

    setComponentState (*plugin, stateA);
    const auto pluginStateA = pluginStateXml (*plugin)->toString();
    EXPECT_EQ (bypass->getValue(), 1.0f);
    setComponentState (*plugin, stateB);
    const auto restoredB = componentStateOf (*plugin);
    const auto pluginStateB = pluginStateXml (*plugin)->toString();
    ASSERT_NE (pluginStateA, pluginStateB);
    EXPECT_EQ (bypass->getValue(), 0.0f);

    const auto size = (juce::uint64) stateA.getSize();
    const auto largestThatFits = size - trailerFramingBytes;

    struct Case
    {
        const char* name;
        juce::MemoryBlock state;
        bool loadsA; // else the plug-in keeps B
        bool bypassOn;
    };

    const Case cases[] = {
        { "the size JUCE wrote", stateA, true, true },
        { "size zero", withTrailerSize (stateA, 0), true, false },
        // A trailer that fits takes everything before it as private data: no chunk is left.
        { "the largest size that fits", withTrailerSize (stateA, largestThatFits), false, false },
        { "one byte more than fits", withTrailerSize (stateA, largestThatFits + 1), true, false },
        { "private data beginning before the state", withTrailerSize (stateA, size - trailerFramingBytes + 9), true, false },
        { "the whole state's size", withTrailerSize (stateA, size), true, false },
        { "a little beyond the state", withTrailerSize (stateA, size + 4096), true, false },
        { "far beyond the state", withTrailerSize (stateA, 0xFFFFFEFFFFFFFFE1ull), true, false },
        { "-1 as int64", withTrailerSize (stateA, ~0ull), true, false },
        { "the smallest int64", withTrailerSize (stateA, 1ull << 63), true, false },
        // Private data that fits, with counts that do not: as many children, array elements or
        // binary bytes as an int holds.
        { "2^31 - 1 children", withPrivateData (stateA, privateDataWithBypassThen ({ 1, 1, 2, 4, 0xff, 0xff, 0xff, 0x7f })), true, false },
        { "an array of 2^31 - 1 values", withPrivateData (stateA, privateDataWithBypassThen ({ 1, 2, 7, 4, 0xff, 0xff, 0xff, 0x7f, 0 })), true, false },
        { "a binary value of 2 GB", withPrivateData (stateA, privateDataWithBypassThen ({ 4, 0xff, 0xff, 0xff, 0x7f, 8, 0 })), true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setComponentState (*plugin, c.state);

        auto loaded = pluginStateXml (*plugin);
        ASSERT_NE (loaded, nullptr);
        EXPECT_EQ (loaded->toString(), c.loadsA ? pluginStateA : pluginStateB);
        EXPECT_EQ (bypass->getValue(), c.bypassOn ? 1.0f : 0.0f);

        setComponentState (*plugin, stateB);
        EXPECT_TRUE (componentStateOf (*plugin) == restoredB);
        EXPECT_EQ (bypass->getValue(), 0.0f);
    }
}

// States that are nothing but a trailer, or private data nested deeper than the stack holds, are
// refused without reading outside them; the plug-in keeps its state.
TEST_F (Vst3Plugin, StatesMadeOfATrailerAloneOrOfDeepPrivateDataChangeNothing)
{
    auto plugin = createInstance (44100.0, 256);
    ASSERT_NE (plugin, nullptr);
    plugin->getParameters()[3]->setValueNotifyingHost (0.3f);
    // Loaded once, so that the node state holds the "Bypassed" that every load leaves in it: a
    // load of the deep state's own chunk below then changes nothing.
    setComponentState (*plugin, componentStateOf (*plugin));
    const auto before = componentStateOf (*plugin);

    for (const juce::uint64 size : { 0ull, 8ull, 23ull, 0xFFFFFFFFFFFFFFF0ull })
    {
        SCOPED_TRACE ((juce::int64) size);
        juce::MemoryOutputStream out;
        out.writeInt64 (0);
        out.writeInt64 ((juce::int64) size);
        out << trailerIdentifier;
        setComponentState (*plugin, out.getMemoryBlock());
        EXPECT_TRUE (componentStateOf (*plugin) == before);
    }

    // A tree whose every child holds the next, 200,000 deep: JUCE's reader would recurse once each.
    juce::MemoryOutputStream deep;
    deep << "JUCEPrivateData" << juce::MemoryBlock ("", 1);

    for (int level = 0; level < 200000; ++level)
    {
        deep.writeCompressedInt (0);
        deep.writeCompressedInt (1);
        deep << "a" << juce::MemoryBlock ("", 1);
    }

    const auto deepState = withPrivateData (before, deep.getMemoryBlock());
    setComponentState (*plugin, deepState);
    EXPECT_TRUE (componentStateOf (*plugin) == before);
}

// Values with fractions go into the saved state as text and must be read back as the same numbers,
// whatever the C library's number parsing does.
TEST_F (Vst3Plugin, StateWithChangedValuesRestoresThemInAnotherInstance)
{
    auto plugin = createInstance (44100.0, 256);
    ASSERT_NE (plugin, nullptr);

    const auto& parameters = plugin->getParameters();
    ASSERT_GE (parameters.size(), 11);
    const float values[] = { 0.125f, 0.6f, 0.37f, 0.4321f, 0.9f, 0.25f, 0.7071f, 0.33f, 0.1f, 0.55f, 0.05f };

    for (int index = 0; index < 11; ++index)
        parameters[index]->setValueNotifyingHost (values[index]);

    juce::MemoryBlock state;
    plugin->getStateInformation (state);

    auto second = createInstance (44100.0, 256);
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), (int) state.getSize());

    for (int index = 0; index < 11; ++index)
    {
        SCOPED_TRACE (index);
        EXPECT_NEAR (second->getParameters()[index]->getValue(), parameters[index]->getValue(), 1.0e-5);
        EXPECT_EQ (second->getParameters()[index]->getCurrentValueAsText(), parameters[index]->getCurrentValueAsText());
    }

    // Text typed by the user reads back through the same conversions, fractions included.
    auto* morph = second->getParameters()[6];
    morph->setValueNotifyingHost (morph->getValueForText ("42.5%"));
    EXPECT_NEAR (morph->getValue(), 0.425, 1.0e-3) << morph->getCurrentValueAsText();
}

// A host opens and closes the plug-in's own editor, twice, with two instances at once: the editor
// is the product's face at its native size, and a screenshot of the screen shows it.
TEST_F (Vst3Plugin, OpensAndClosesItsEditorTwiceWithTwoInstances)
{
    auto first = createInstance (48000.0, 512);
    auto second = createInstance (48000.0, 512);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    for (auto* instance : { first.get(), second.get() })
        instance->prepareToPlay (48000.0, 512);

    for (int round = 0; round < 2; ++round)
    {
        std::vector<std::unique_ptr<juce::AudioProcessorEditor>> editors;

        for (auto* instance : { first.get(), second.get() })
        {
            ASSERT_TRUE (instance->hasEditor());
            editors.emplace_back (instance->createEditorIfNeeded());
            auto& editor = *editors.back();
            ASSERT_EQ (dynamic_cast<juce::GenericAudioProcessorEditor*> (&editor), nullptr);

            editor.setTopLeftPosition (20 + 780 * (int) (editors.size() - 1), 20);
            editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editor.setVisible (true);
        }

        // The hosted views attach and paint through the host's run loop while audio plays: the
        // response display draws the curve of the latest block and the spectra of the noise.
        playNoiseWhilePumping ({ first.get(), second.get() }, 1500);

        for (auto& editor : editors)
            EXPECT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (746, 431)) << "round " << round;

        if (round == 0)
        {
            const auto shot = grabScreenArea (editors.front()->getScreenBounds());
            ASSERT_TRUE (shot.isValid());
            juce::FileOutputStream stream (renderFolder().getChildFile ("vst3-editor.png"));
            stream.setPosition (0);
            stream.truncate();
            EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (shot, stream));

            // The face's dark plate, not an empty window: most pixels are the product's greys.
            EXPECT_TRUE (showsTheFacesGreys (shot));
        }

        editors.clear();
        pumpMessages (100);
    }

    for (auto* instance : { first.get(), second.get() })
        instance->releaseResources();
}

// While audio plays, the hosted editor's response display draws the filter's curve of the latest
// block: its violet fill covers a good part of the display's area.
TEST_F (Vst3Plugin, HostedEditorDrawsTheResponseCurveWhileAudioPlays)
{
    auto plugin = createInstance (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->setTopLeftPosition (20, 20);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);

    playNoiseWhilePumping ({ plugin.get() }, 1500);

    const auto shot = grabScreenArea (editor->getScreenBounds());
    ASSERT_TRUE (shot.isValid());
    EXPECT_GT (countCurvePixels (shot, displayArea * shot.getWidth() / 746), 2000);

    editor.reset();
    pumpMessages (100);
    plugin->releaseResources();
}

#ifdef VARNEL_STANDALONE_APP
namespace
{
// The display in a picture of the standalone's window, whose content is the editor below whatever
// title bar the window has.
juce::Rectangle<int> standaloneDisplayArea (const juce::Image& picture)
{
    return displayArea.translated (0, picture.getHeight() - 431);
}

// Two pictures of one window, pixel for pixel.
bool haveTheSamePixels (const juce::Image& first, const juce::Image& second)
{
    if (first.getBounds() != second.getBounds())
        return false;

    for (int y = 0; y < first.getHeight(); ++y)
        for (int x = 0; x < first.getWidth(); ++x)
            if (first.getPixelAt (x, y) != second.getPixelAt (x, y))
                return false;

    return true;
}

// Starts the standalone application and takes pictures of its window until `shows` is satisfied
// (a busy machine paints late) and the picture holds still, a bounded number of times; answers the last picture, which the
// render folder keeps as `pictureName`.
juce::Image pictureOfStandalone (const std::function<bool (const juce::Image&)>& shows, const juce::String& pictureName)
{
    const juce::File app (VARNEL_STANDALONE_APP);
    EXPECT_TRUE (app.existsAsFile()) << app.getFullPathName();

    juce::ChildProcess process;

    if (! process.start (juce::StringArray { app.getFullPathName() }, 0))
        return {};

    juce::Image shot;

    for (int attempt = 0; attempt < 100 && ! shot.isValid(); ++attempt)
    {
        juce::Thread::sleep (100);
        shot = grabLargestWindow();
    }

    // The knobs finish their first frames' animation a little after the face shows, and their
    // pixels change by a few steps then: the picture is taken once two in a row agree.
    for (int attempt = 0; shot.isValid() && attempt < 60; ++attempt)
    {
        juce::Thread::sleep (250);
        const auto previous = shot;
        shot = grabLargestWindow();

        if (shot.isValid() && shows (shot) && haveTheSamePixels (shot, previous))
            break;
    }

    process.kill();

    if (shot.isValid())
    {
        juce::FileOutputStream stream (renderFolder().getChildFile (pictureName));
        stream.setPosition (0);
        stream.truncate();
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (shot, stream));
    }

    return shot;
}
} // namespace

// The standalone application opens the same editor in its window: a screenshot of the window shows
// the face at its native size.
TEST (StandaloneApp, ShowsTheEditorInItsWindow)
{
    ScopedPluginDataHome dataHome;
    const auto shot = pictureOfStandalone (showsTheFacesGreys, "standalone-editor.png");
    ASSERT_TRUE (shot.isValid()) << "no window";

    EXPECT_GE (shot.getWidth(), 746);
    EXPECT_GE (shot.getHeight(), 431);
    EXPECT_TRUE (showsTheFacesGreys (shot));
}

// The machines the tests run on have no sound card, so the standalone runs without an audio device
// and no block ever reaches the filter: the response display still shows the curve of the current
// type and settings, set up from the controls.
TEST (StandaloneApp, ShowsTheResponseCurveWithoutAnAudioDevice)
{
    ScopedPluginDataHome dataHome;
    const auto curveShows = [] (const juce::Image& picture) {
        return showsTheFacesGreys (picture) && countCurvePixels (picture, standaloneDisplayArea (picture)) > 2000;
    };

    const auto shot = pictureOfStandalone (curveShows, "standalone-editor-curve.png");
    ASSERT_TRUE (shot.isValid()) << "no window";
    EXPECT_GT (countCurvePixels (shot, standaloneDisplayArea (shot)), 2000) << "no response curve in the display";
}
#endif
