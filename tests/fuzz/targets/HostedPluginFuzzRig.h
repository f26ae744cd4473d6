#pragma once

#include "support/ScopedPluginDataHome.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace varnel::fuzz
{
// The built VST3 plug-in, loaded through JUCE's VST3 hosting as a host loads it, over a data folder
// of its own and prepared for audio. An input goes to JUCE's VST3 wrapper as the component's state,
// byte for byte, as a project or a .vstpreset hands it over: the wrapper's own reading of the state
// (its trailer) comes before the plug-in's. Then a block of audio runs and a good state is loaded
// again, which must restore exactly what it restored the first time.
class HostedPluginFuzzRig
{
public:
    HostedPluginFuzzRig();
    ~HostedPluginFuzzRig();

    void setComponentState (const std::uint8_t* data, std::size_t size);

    // Runs one block of noise through the instance and checks that every sample is finite.
    void checkAudioStaysFinite();

    // Loads the good state and checks that the component's state is exactly as after the first load.
    void checkGoodStateRestoresExactly();

    // The component's state as the wrapper writes it (the plug-in's chunk and the trailer).
    juce::MemoryBlock getComponentState();

private:
    // Loads the good state and reads the component state back.
    juce::MemoryBlock loadGoodState();

    test::ScopedPluginDataHome dataHome;
    juce::VST3PluginFormat format;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::MemoryBlock goodState;
    juce::MemoryBlock restoredGoodState;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    juce::Random random { 2 };
};
} // namespace varnel::fuzz
