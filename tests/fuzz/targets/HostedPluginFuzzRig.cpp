#include "fuzz/targets/HostedPluginFuzzRig.h"

#include "fuzz/FuzzTarget.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

namespace varnel::fuzz
{
namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 256;
constexpr int numChannels = 2;
constexpr int maxSettleAttempts = 400;
constexpr int settlePauseMilliseconds = 5;

// JUCE's VST3 host keeps the component's state as the base64 text of an element of its own document,
// and hands the decoded bytes to IComponent::setState unchanged, in a memory stream.
const juce::String hostStateTag ("VST3PluginState");
const juce::String componentStateTag ("IComponent");

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (juce::VST3PluginFormat& format)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, VARNEL_VST3_BUNDLE);
    check (types.size() == 1, "the built VST3 plug-in was not found at " VARNEL_VST3_BUNDLE);

    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
    check (instance != nullptr, "the built VST3 plug-in could not be instantiated");
    return instance;
}
} // namespace

HostedPluginFuzzRig::HostedPluginFuzzRig()
    : plugin (loadPlugin (format)),
      buffer (numChannels, blockSize)
{
    plugin->prepareToPlay (sampleRate, blockSize);

    // A good state that differs from the defaults, the wrapper's own bypass included.
    const auto& parameters = plugin->getParameters();

    for (int i = 0; i < parameters.size(); ++i)
        parameters[i]->setValueNotifyingHost (0.1f + 0.07f * (float) (i % 11));

    goodState = getComponentState();

    // What the good state reads back as, once two loads in a row agree (the session may stop being
    // new between a load and its read, see checkGoodStateRestoresExactly).
    restoredGoodState = loadGoodState();

    for (int attempt = 0; attempt < maxSettleAttempts; ++attempt)
    {
        auto again = loadGoodState();

        if (again == restoredGoodState)
            break;

        restoredGoodState = std::move (again);
    }
}

juce::MemoryBlock HostedPluginFuzzRig::loadGoodState()
{
    setComponentState (static_cast<const std::uint8_t*> (goodState.getData()), goodState.getSize());
    return getComponentState();
}

HostedPluginFuzzRig::~HostedPluginFuzzRig()
{
    plugin->releaseResources();
}

void HostedPluginFuzzRig::setComponentState (const std::uint8_t* data, std::size_t size)
{
    juce::XmlElement hostState (hostStateTag);
    hostState.createNewChildElement (componentStateTag)->addTextElement (juce::MemoryBlock (data, size).toBase64Encoding());

    juce::MemoryBlock hostBytes;
    juce::AudioProcessor::copyXmlToBinary (hostState, hostBytes);
    plugin->setStateInformation (hostBytes.getData(), (int) hostBytes.getSize());
}

juce::MemoryBlock HostedPluginFuzzRig::getComponentState()
{
    juce::MemoryBlock hostBytes, component;
    plugin->getStateInformation (hostBytes);

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostBytes.getData(), (int) hostBytes.getSize()))
        if (auto* element = xml->getChildByName (componentStateTag))
            component.fromBase64Encoding (element->getAllSubText());

    return component;
}

void HostedPluginFuzzRig::checkAudioStaysFinite()
{
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (channel, i, random.nextFloat() - 0.5f);

    plugin->processBlock (buffer, midi);

    bool finite = true;

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < blockSize; ++i)
            finite = finite && std::isfinite (buffer.getSample (channel, i));

    check (finite, "the hosted plug-in's audio became non-finite");
}

void HostedPluginFuzzRig::checkGoodStateRestoresExactly()
{
    // The plug-in's message thread goes on with work of its own meanwhile: the session stops being
    // new once, when its start-up work begins, which may fall between a load and the read after it;
    // and this host loads on the thread that runs its blocks, so the plug-in hands the load's prepare
    // to that thread, which finishes it a moment later. So the good state is loaded again, a bounded
    // number of times, until it reads back whole; one that never does fails.
    auto restored = loadGoodState();

    for (int attempt = 0; attempt < maxSettleAttempts && restored != restoredGoodState; ++attempt)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (settlePauseMilliseconds));
        restored = loadGoodState();
    }

    check (restored == restoredGoodState, "a good component state loaded after this input did not restore exactly");
}
} // namespace varnel::fuzz
