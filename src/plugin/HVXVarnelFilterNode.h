#pragma once

#include "dsp/HVXChannelStrip.h"
#include "dsp/HVXMultiBandBank.h"
#include "dsp/HVXVarnelFilter.h"
#include "dsp/analyser/HVXFrequencyAnalyzer.h"
#include "foundation/HVXBlockFallback.h"
#include "graph/HVXProcessorNodeBase.h"
#include "params/HVXFilterNodeParameterDefinitions.h"
#include "params/HVXFilterNodeParameterValues.h"
#include "plugin/HVXAnalyzerPair.h"
#include "plugin/HVXFilterDisplaySnapshot.h"
#include "plugin/HVXReadOnlyCachedValue.h"

#include <array>
#include <atomic>
#include <memory>

class HVXParameter;

// The node of the internal graph that makes the product's sound ("HVXVarnelFilterNode_Main",
// node 3, between the audio input and output nodes). It keeps the node's settings as cached values
// of its state tree, reads its parameters, follows the transport, and runs each internal sub-block:
// the channel strip's steps (HVXChannelStrip: gains, dry copy, low band, follower, modulator,
// dry/wet, limiter) around the filter type's set-up and engine, with the meters and analysers, and
// hands the result over to the display.
//
// Threads: processBlock runs on the audio thread and only tries the node's render lock (held by a
// suspension); a block that cannot run is rendered by the audio path's rule (HVXBlockFallback).
// Prepare and release run wherever the graph calls them, never during a block. The editor reads the
// node from the message thread only through the atomics and the per-block display snapshot below,
// and reaches the engine objects only through the shared references the display getters hand out,
// so a release never frees an object a view still reads; without blocks it draws from the controls
// (readControlSettings, setUpDisplayEngine).
class HVXVarnelFilterNode : public HVXProcessorNodeBase
{
public:
    static constexpr int numParameters = HVXFilterNodeParameterDefinitions::numParameters;

    // Indices of `plainValues`: the parameters' own indices.
    using PlainValueIndex = FilterNodeParameters::Index;
    using enum FilterNodeParameters::Index;

    // What the response display draws from, published once per block without waiting.
    using DisplaySnapshot = HVXFilterDisplaySnapshot::Values;

    // What the engine's set-up takes from the controls: the filter type, the four main values with
    // the cutoff in Hz, the mix, and the low band's split. The response display draws from these
    // when no block shows it the engine as the audio thread set it up.
    struct ControlSettings
    {
        HVXFilterMode mode = HVXFilterMode::LowPass6;
        float cutoff = 0.0f;
        float resonance = 0.0f;
        float spread = 0.0f;
        float morph = 0.0f;
        float dryWet = 0.0f;
        bool lowBandActive = false;
        float crossoverFrequency = 0.0f;

        bool operator== (const ControlSettings&) const = default;
    };

    // The rate a display copy of the engine runs at when no block set it up: the node's last
    // prepared rate, or this one before the node was ever prepared.
    static constexpr double defaultDisplaySampleRate = 44100.0;

    explicit HVXVarnelFilterNode (HVXProcessorInterface* processor);
    ~HVXVarnelFilterNode() override;

    //==============================================================================
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using HVXProcessorNodeBase::processBlock;

    //==============================================================================
    // The node base's operations.

    void beforeStateSaved() override {}

    // After a preset or sub-preset replaced (or reset) the node state: derives the resonance
    // mapping when the state lacks it, snaps the parameter ramps of a prepared node, and applies
    // every multi-mapping parameter's stored mapping.
    void afterStateLoaded (bool locksIgnored) override;

    void playbackStarted() override {}

    // The transport stopped or the tempo changed: the modulator follows the host position again.
    void playbackStopped() override;

    // After a reset or an un-bypass, the same unless the position jumped.
    void resyncToPlayPosition (bool positionJumped) override;

    // The parameter reads, each filling plainValues: every ramp ends at its target; every ramp
    // advances by the block; or the values are read as they stand.
    void resetParameterSmoothing() override;
    void advanceParameterValues (juce::AudioBuffer<float>& buffer) override;
    void readParameterValues() override;

    // Writes the seven settings' defaults into the node state and binds the cached settings.
    void initialiseNodeProperties() override;

    void updateNodeSettings() override {}
    // The seven setting properties in their types and ranges: a filter type or limiter mode that
    // is not one gives the default (as the engine would play it), follower times are clamped to
    // what the follower takes (NaN gives the default), switches are true or false.
    juce::var parseStateProperty (const juce::Identifier& name, const juce::var& value) const override;

    // The amplitude modulator's oscillators take the phase the host position gives them.
    void syncToPlayPosition();

    //==============================================================================
    // The filter type a "FilterMode" value stands for: values outside 0..58, which only a damaged
    // state can hold, count as the default.
    static HVXFilterMode sanitisedFilterMode (int mode) noexcept;

    // The Cutoff parameter's plain value as a frequency: a MIDI note number under the note mapping
    // (note 69 is 440 Hz), else already in Hz.
    static float cutoffInHertz (float plainCutoff, int mappingIndex) noexcept;

    // A follower time in seconds limited to its control's range; a value that is not a number
    // counts as the default.
    static float sanitisedFollowerTime (float seconds, float lowest, float highest, float defaultSeconds) noexcept;

    //==============================================================================
    // Message thread: the engine objects for a display copy, or null while the node is released.
    // The reference keeps the object alive after a release; the audio thread may be running it, so
    // only its display-safe operations (copyFrom, the atomics) may be used.
    std::shared_ptr<const HVXVarnelFilter> getFilterForDisplay() const;
    std::shared_ptr<const HVXMultiBandBank> getCrossoverBankForDisplay() const;
    std::shared_ptr<HVXFrequencyAnalyzer> getInputAnalyzer() const;
    std::shared_ptr<HVXFrequencyAnalyzer> getOutputAnalyzer() const;

    // Message thread: the controls as they stand now (the parameters' values under their present
    // mappings, the node's settings), read as a block would read them. The envelope follower, which
    // only audio moves, adds nothing.
    ControlSettings readControlSettings();

    // Message thread: sets `filter` and `bank`, display objects of the caller, up for `settings`
    // at `sampleRate` through the same set-up a block runs, then lets every ramp of the set-up
    // arrive by running silence through them in `scratch`, so they hold what a block would settle
    // on. Prepares the objects again when the rate changed.
    static void setUpDisplayEngine (const ControlSettings& settings, double sampleRate, HVXVarnelFilter& filter,
                                    HVXMultiBandBank& bank, juce::AudioBuffer<float>& scratch);

    // The node's last prepared rate, or defaultDisplaySampleRate before the first prepare.
    double getDisplaySampleRate() const noexcept;

    // How many blocks the node has processed; the display tells from it whether audio runs.
    std::uint64_t getNumBlocksProcessed() const noexcept { return numBlocksProcessed.load (std::memory_order_acquire); }

    // How many blocks the node rendered by the audio path's rule for a block that cannot run.
    std::uint64_t getNumFallbackBlocks() const noexcept { return fallback.getNumFallbackBlocks(); }

    // Message thread: the set-up of the latest block, consistent with itself. Answers false while
    // no block has been processed since the node was built.
    bool readDisplaySnapshot (DisplaySnapshot& snapshot) const;

    //==============================================================================
    // Message thread: the mapping switch of a change of filter group. Morph moving to another
    // mapping goes to 0; Resonance moving to another mapping keeps its strength (a negative bipolar
    // resonance becomes its absolute value). The switch is carried out here and now, not by a
    // later block, so the values, the display and a saved state are the same whether or not audio
    // runs: each parameter changes its mapping and value in one step, which a block reads as one
    // pair, and the state's mapping properties follow. A parameter already in its mapping is left
    // alone.
    void switchMappingsForFilterGroup (int morphMapping, int resonanceMapping);

    // Plain values of the eleven parameters of the latest block (cutoff, morph and morph follow as
    // the block derived them).
    HVXFilterNodeParameterValues plainValues;

    std::atomic<bool> crossoverActive { false };
    std::atomic<bool> crossoverChanged { false };

    // The settings, as cached values of the node state.
    HVXReadOnlyCachedValue<int> filterMode;
    HVXReadOnlyCachedValue<float> followAttack;
    HVXReadOnlyCachedValue<float> followRelease;
    HVXReadOnlyCachedValue<bool> lowBandBypass;
    HVXReadOnlyCachedValue<bool> monoLowBandActive;
    HVXReadOnlyCachedValue<bool> inputSendMode;
    HVXReadOnlyCachedValue<int> outputLimiterMode;

    // The audio chain around the filter engine; the node's tests look at its modulator.
    HVXChannelStrip& getChannelStrip() noexcept { return strip; }
    const HVXChannelStrip& getChannelStrip() const noexcept { return strip; }

    // The output limiter's modes run from 0 (off) to this: off and the two limiter modes.
    static constexpr int highestLimiterMode = 2;

    // The ranges of the control that sets each follower time, in seconds.
    static constexpr float shortestFollowAttack = 0.0001f;
    static constexpr float longestFollowAttack = 0.5f;
    static constexpr float shortestFollowRelease = 0.001f;
    static constexpr float longestFollowRelease = 1.0f;

private:
    using PlainValues = std::array<float, numParameters>;

    HVXParameter* nodeParameter (int index) noexcept;
    void switchMappingLandingOn (int index, int mapping, float plainValueAfterSwitch);
    juce::int64 getPlayPositionForBlock();

    // The block processing, step by step.
    void processSubBlock (juce::AudioBuffer<float>& buffer);
    void runTransportSteps (juce::AudioBuffer<float>& buffer);
    HVXChannelStrip::Settings readStripSettings() const noexcept;
    HVXChannelStrip::BlockValues stripValuesFor (const PlainValues& plain) const noexcept;
    void publishCrossoverState (bool active) noexcept;
    void setMeters (const juce::String& left, const juce::String& right, const juce::AudioBuffer<float>& buffer,
                    int numSamples) noexcept;

    static float blockPeak (const juce::AudioBuffer<float>& buffer, int channel, int numSamples) noexcept;

    // The audio chain around the engine, living as long as the node.
    HVXChannelStrip strip;

    // The filter engine, made afresh by every prepare. Only prepare and release replace it, under
    // displayObjectsLock; the audio thread reads the pointer without it (the graph never runs a
    // block during a prepare or a release).
    std::shared_ptr<HVXVarnelFilter> filter;
    mutable juce::SpinLock displayObjectsLock;

    // The spectrum analysers of the node's input and output, which exist while it is prepared.
    HVXAnalyzerPair analyzers;

    double preparedSampleRate = 0.0;
    int preparedBlockSize = 0;
    HVXFilterMode blockFilterMode = HVXFilterMode::LowPass6;

    // The display snapshot: written by the audio thread once per block, read whole by the display.
    HVXFilterDisplaySnapshot published;

    // The node's output for a block it cannot run.
    HVXBlockFallback fallback;

    std::atomic<std::uint64_t> numBlocksProcessed { 0 };
    std::atomic<double> displaySampleRate { 0.0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXVarnelFilterNode)
};
