#pragma once

#include "dsp/HVXDSPBase.h"
#include "dsp/HVXFormantTables.h"
#include "dsp/HVXIIRFilter.h"
#include "dsp/HVXMorphInternalMode.h"
#include "dsp/HVXMultiFilter.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <utility>

// The engine of the Morphing, Creative and Formant filter types: eight stereo biquad sections in
// thirty internal modes. A mode decides which sections take part, with which response, frequency,
// Q and gain (`configure`, once per sub-block), and how their outputs are routed and crossfaded
// while the smoothed morph position moves (`processSample`, once per stereo sample).
//
// Sections a mode does not use keep their parameters and are not processed; sections the mode
// uses always run, even where their crossfade weight is 0, so that bringing one back into the mix
// plays it from its running state instead of from a transient.
//
// The response display reads `mode`, `lastMorph`, `lastResonance` and `morphChanged` from the message thread while
// the audio thread runs the engine, so those are atomics (relaxed: they are redraw hints and
// display values, never synchronisation); it snapshots the sections with their own copyFrom.
class HVXMorphFilter : public HVXDSPBase<2>
{
public:
    using InternalMode = HVXMorphInternalMode;

    // The modes that run sections are 0 to 29; None follows them.
    static constexpr int numModes = static_cast<int> (InternalMode::None);
    static constexpr int numSections = 8;

    // Snarl, Howl and Series run this many sections one after the other.
    static constexpr int numSectionsInSeries = 7;

    // The smoothed values of the base, both with the linear ramp.
    enum ValueIndex
    {
        morph = 0,
        resonance = 1
    };

    using Section = HVXMultiFilter<0>;

    HVXMorphFilter();
    ~HVXMorphFilter() override;

    HVXMorphFilter (const HVXMorphFilter&) = delete;
    HVXMorphFilter& operator= (const HVXMorphFilter&) = delete;

    // The base's part (both smoothed values at 1.0), then every section's own prepare. The mode,
    // the last morph position and the Q pairs are kept; the caller configures again afterwards.
    void prepare (float newSampleRate, float newBlockSize) override;

    // Sets the sections up for an internal mode from the cutoff in Hz, the resonance value, the
    // stereo spread and the morph position, and retargets the smoothed morph position and
    // resonance value. A mode that differs from the one in force clears the filter states of all
    // eight sections first. None (or a value outside the list, which only a cast from an integer
    // makes) is stored the same way but sets no section: the engine then passes audio through.
    void configure (InternalMode newMode, float cutoffHz, float resonanceValue, float spreadAmount, float morphPosition) noexcept;

    // Processes one stereo sample in place. Advances the morph ramp once per call in every mode.
    void processSample (float& left, float& right) noexcept;

    // Processes a block in place, frame by frame exactly as processSample would, with each section's
    // coefficients for the frames designed ahead in runs of frames side by side.
    void processBlock (float* left, float* right, int numSamples) noexcept;

    // How many sections (from the first) an internal mode runs on every frame; 0 for passthrough.
    static int numSectionsUsedBy (InternalMode internalMode) noexcept;

    // Whether the engine passes audio through in a mode: in None, and in a value outside the list.
    static constexpr bool passesThrough (InternalMode internalMode) noexcept
    {
        const auto value = static_cast<int> (internalMode);
        return value < 0 || value >= numModes;
    }

    std::array<Section, numSections> sections;

    // The internal mode of the last configure.
    std::atomic<InternalMode> mode { InternalMode::None };

    // The smoothed morph position of the last processed sample.
    std::atomic<float> lastMorph { 0.0f };

    // The Q pairs of the last two-section splits: entry 0 for the 24 dB morph, notch and
    // dual band-pass modes, entries 0 to 2 for the 24 dB vowel modes.
    std::array<std::pair<float, float>, 4> qPairs;

    // The smoothed resonance value of the last processed sample in the 12 dB mid vowel mode, the
    // only mode whose routing reads it; a display copy takes it as its resonance value.
    std::atomic<float> lastResonance { 1.0f };

    // Set when the smoothed morph position changes; the response display reads and clears it.
    std::atomic<bool> morphChanged { false };

    // The eight sections in order, for the response display's walk over their change flags.
    juce::Array<Section*> sectionList;

private:
    // The formant amplitudes of a vowel mode at the smoothed morph position of the last sample
    // (formant 0 is always at full level).
    struct AmplitudeCache
    {
        InternalMode mode = InternalMode::None;
        float morph = 0.0f;
        std::array<float, HVXFormantTables::maxFormants> amplitudes {};
    };

    AmplitudeCache amplitudeCache;

    static constexpr int runLength = Section::DesignRun::maxLength;

    // The sections' designs of the run of frames in progress.
    std::array<Section::DesignRun, numSections> runs;

    const float* formantAmplitudesAt (InternalMode vowelMode, float smoothedMorph) noexcept;
    // Records the smoothed position for the display, and raises morphChanged, when it changed.
    void noteMorph (float smoothedMorph, bool changed) noexcept;
    void processRun (float* left, float* right, int numFrames) noexcept;

    // Designs the ramping frames of the first `numUsed` sections ahead and points runFor[k] at the
    // run section k takes its frames from; answers whether any section designs.
    bool designRuns (const Section::DesignRun** runFor, int numUsed, int numFrames) noexcept;

    template <typename Path>
    void route (Path& path, InternalMode currentMode, float smoothedMorph, float& left, float& right) noexcept;
};
