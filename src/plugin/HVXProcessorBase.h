#pragma once

#include "foundation/HVXBlockFallback.h"
#include "foundation/HVXGraphVocabulary.h"
#include "plugin/HVXProcessorManagers.h"

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class HVXAudioThreadNotices;
class HVXBusRouter;
class HVXBypassDelayLine;
class HVXOversamplingHolder;
class HVXPluginStateChunk;
class HVXProcessorNodeBase;
class HVXProcessorServices;
class HVXProcessorTestAudio;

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
//
// Audio: the graph runs at the oversampled rate (the host rate times 2 to the power of the settings'
// OversamplingFactor: 1, 2 or 4 times) in pieces of the internal block size, and the processor reports the
// graph's latency in host samples plus the oversampling filters' latency. The audio callback
// allocates nothing and never prepares: a state load that changed the processor settings prepares
// them on the thread that loads, with processing suspended, before the output fades back in. A
// load made on a real-time audio thread between two blocks hands them to the message thread; one
// made on the thread of an offline render prepares them there, so that the render gives the same
// samples at any pace, and an offline block carries out what a real-time load handed over before
// it runs.
//
// A graph rebuilt while audio runs is taken up by the callback without allocating, locking or
// posting: the rebuild readies a bypass line long enough for the new latency before the callback
// learns of it, the callback works with the new latency at once, and the host is told of it on
// the message thread, where a timer also makes the rebuilds asked for from other threads.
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
    // Builds the oversampling chain for the settings' OversamplingFactor, prepares the graph at the
    // oversampled rate with the internal block size, reports the latency, and resets the output
    // fade, the load measurement, the input buffer and the bypass delay line. What a load asked to
    // prepare is done with it.
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}

    // One host block: tempo and position from the play head, input routing, the latency of a
    // rebuilt graph, up-sampling, the graph, down-sampling, MIDI placement, the clamp,
    // the output fade and the load measurement. A block longer than the prepared size is processed
    // in pieces of that size.
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    // The dry input delayed by the reported latency; MIDI untouched.
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;

    // Stores the flag and hands it to the graph (at once, and again at every prepare).
    void setNonRealtime (bool isNonRealtime) noexcept override;

    // The host changed the bus layout: the input routing follows.
    void processorLayoutsChanged() override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    HVXProcessorServices& getServices() noexcept { return *services; }
    HVXBusRouter& getBusRouter() noexcept { return *busRouter; }
    HVXOversamplingHolder& getOversamplingHolder() noexcept { return *oversamplingHolder; }
    HVXBypassDelayLine& getBypassDelayLine() noexcept { return *bypassDelayLine; }
    HVXProcessorTestAudio& getTestAudio() noexcept { return *testAudio; }

    // The largest block the graph was last prepared with (oversampled samples).
    int getGraphBlockSize() const noexcept { return graphBlockSize; }

    // The graph's set-up before the host prepares it.
    static constexpr double initialGraphSampleRate = 44100.0;
    static constexpr int initialGraphBlockSize = 512;

    // The internal graph's nodes by id.
    enum GraphNodeId
    {
        audioInputNodeId = GraphNodeTypes::audioInputNodeId,
        midiInputNodeId = GraphNodeTypes::midiInputNodeId,
        filterNodeId = GraphNodeTypes::filterNodeId,
        audioOutputNodeId = GraphNodeTypes::audioOutputNodeId,
        midiOutputNodeId = GraphNodeTypes::midiOutputNodeId
    };

    // The graph always runs in stereo; a mono host input reaches both of its input channels.
    static constexpr int graphChannels = 2;

protected:
    HVXProcessorBase();

private:
    void buildGraph();
    void prepareProcessor (double sampleRate, int maximumExpectedSamplesPerBlock, bool tellHostNow);
    void prepareGraph();
    void reportLatency (bool tellHostNow);
    int computeLatency();
    void publishLatency (int latency, bool tellHostNow);
    void runMessageThreadChores();
    bool isPreparedForAudio() const noexcept;
    // One block of at most the prepared size: the host's block, or a piece of one that was longer.
    // The host block's play position is looked at for a jump in its first piece, over the host
    // block's whole length (playPositionSpan); the other pieces pass none.
    void processHostBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, std::optional<int> playPositionSpan);
    void replaceNonFiniteInput (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void runGraph (juce::AudioBuffer<float>& buffer, juce::AudioBuffer<float>& input, juce::MidiBuffer& midi, bool inPlace);
    void processInPieces (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);
    bool hasPendingPrepares();
    bool mayPrepareOnThisThread() const noexcept;
    void prepareLoadedSettings (bool mayTellHostNow);
    void takeUpHandedOverLoad();
    void takeUpRebuiltSequence();
    void refreshTempoScale() noexcept;
    void sendTransportEvents (juce::AudioPlayHead* playHead) noexcept;
    void addEngagementTime (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    std::unique_ptr<HVXProcessorServices> services;
    std::unique_ptr<HVXProcessorTestAudio> testAudio;
    std::unique_ptr<HVXBusRouter> busRouter;
    std::unique_ptr<HVXOversamplingHolder> oversamplingHolder;
    std::unique_ptr<HVXBypassDelayLine> bypassDelayLine;
    std::unique_ptr<HVXPluginStateChunk> stateChunk;
    std::unique_ptr<HVXAudioThreadNotices> notices;

    // The plug-in's own nodes, listed once when the graph is built (the product never adds one
    // later), so the audio callback walks them without building a list.
    std::vector<HVXProcessorNodeBase*> processorNodes;

    double preparedSampleRate = 0.0;
    int preparedBlockSize = 0;
    int graphBlockSize = 0;

    // The latency the audio callback works with (fade-in delay, bypass line): set where the
    // latency is computed, reported to the host through the notices.
    std::atomic<int> audioLatencySamples { 0 };
    // How much the oversampling filters can add to the graph's latency, in host samples, rounded
    // up: what a rebuild adds to the graph latency when it readies the bypass line.
    std::atomic<int> oversamplingLatencyBound { 0 };

    // Prepares come from the host's thread and from whichever thread loads a state; never from the
    // audio thread, so it may lock.
    juce::CriticalSection prepareLock;

    // A load made on a real-time audio thread left its prepares and its fade-in to another thread:
    // the message thread's chores, the next offline block or the host's next prepare, whichever
    // comes first. A later load that prepares on its own thread takes them over.
    std::atomic<bool> preparesHandedOver { false };

    // The processor's output for a host block it cannot run (the host never prepared it).
    HVXBlockFallback fallback;

    // A block longer than the prepared size runs in pieces; these carry each piece's MIDI.
    juce::MidiBuffer pieceMidi;
    juce::MidiBuffer pieceMidiOut;
    static constexpr int pieceMidiReserveBytes = 512;

    JUCE_DECLARE_NON_COPYABLE (HVXProcessorBase)
};
