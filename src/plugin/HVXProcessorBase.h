#pragma once

#include "plugin/HVXProcessorManagers.h"

#include <memory>

class HVXBusRouter;
class HVXProcessorServices;

// The audio side of the processor. It derives from the manager hub, so every manager exists when
// its constructor runs. It owns the processor services (output fade, profiling counter, host tempo
// and play-position jumps, the callback switches) and the bus record, implements the services of
// HVXProcessorInterface, and builds the internal graph that all signal processing runs through.
//
// Construction, after the hub's: the services (with the output fade and the profiling counter),
// the bus record, then the update check is launched, and only then is the internal graph built:
// configured for 44100 Hz and 512-sample blocks until the host prepares it, nodes 1 to 5 (audio
// input, MIDI input, the filter node "HVXVarnelFilterNode_Main", audio output, MIDI output), the
// eleven host parameters attached to node 3, and, with rebuilds switched off, audio 1 -> 3 -> 4.
//
// Destruction, before the hub's: the graph releases its resources, then the bus record and the
// services (output fade, then profiling counter) go.
class HVXProcessorBase : public HVXProcessorManagers
{
public:
    ~HVXProcessorBase() override;

    //==============================================================================
    void resumeWithFadeIn() override;
    void fadeOutAndWait() override;
    float getCpuLoad() override;
    void setProfilingEnabled (bool enabled) override;
    float getHostBpm() override;
    bool didPlayPositionJump() override;
    void launchUpdateCheck() override;
    void setClampOversampledOutput (bool shouldClamp) override;
    void setMidiOutputFromGraph (bool shouldUseGraphMidi) override;

    //==============================================================================
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    HVXProcessorServices& getServices() noexcept { return *services; }
    HVXBusRouter& getBusRouter() noexcept { return *busRouter; }

    // The graph's set-up before the host prepares it.
    static constexpr double initialGraphSampleRate = 44100.0;
    static constexpr int initialGraphBlockSize = 512;

    // The internal graph's nodes by id.
    enum GraphNodeId
    {
        audioInputNodeId = 1,
        midiInputNodeId = 2,
        filterNodeId = 3,
        audioOutputNodeId = 4,
        midiOutputNodeId = 5
    };

    // The graph always runs in stereo; a mono host input reaches both of its input channels.
    static constexpr int graphChannels = 2;

    static inline const juce::String stateRootTag { "VarnelFilter" };

protected:
    HVXProcessorBase();

private:
    void buildGraph();
    void routeMonoInput (juce::AudioBuffer<float>& buffer) const noexcept;

    std::unique_ptr<HVXProcessorServices> services;
    std::unique_ptr<HVXBusRouter> busRouter;

    JUCE_DECLARE_NON_COPYABLE (HVXProcessorBase)
};
