#pragma once

#include "dsp/HVXCombFilterBank.h"
#include "dsp/HVXDSPBase.h"
#include "dsp/HVXFilterEngine.h"
#include "dsp/HVXFilterConstants.h"
#include "dsp/HVXFilterMode.h"
#include "dsp/HVXMorphFilter.h"
#include "dsp/HVXMultiFilter.h"
#include "dsp/HVXPhaserFilter.h"

#include <array>
#include <atomic>

// The filter the user hears: it holds the four engines of the fifty-nine filter types, the type
// in force and the four main parameters, clears the engines' memories when the type changes and
// runs a block through the engine of the type in force. The filter node sets the engine in force
// up itself between setParameters and processBlock.
//
// Ramps (all linear): 0 cutoff, 1 resonance, 2 spread, 3 morph.
//
// The response display evaluates a copy of its own (copyFrom). The fields it copies are relaxed
// atomics and the engines' coefficients are published race-free, so the audio thread never waits.
class HVXVarnelFilter : public HVXDSPBase<4>
{
public:
    using Section = HVXMultiFilter<0>;
    static constexpr size_t maxSections = 4;

    HVXVarnelFilter() = default;
    ~HVXVarnelFilter() override = default;

    void prepare (float newSampleRate, float newBlockSize) override;

    // Makes `newMode` the type in force. A real change clears every engine's memories (biquad
    // states, comb delay lines, phaser stages) so the new type starts from silence, picks the
    // engine and sets displayChanged; the same mode again does nothing.
    void setFilterMode (int32_t newMode) noexcept;

    // Stores the four parameters, resonance and morph clamped to the ranges of the type in force,
    // and ramps towards them. Call after setFilterMode.
    void setParameters (float newCutoff, float newResonance, float newSpread, float newMorph) noexcept;

    // Filters the block in place through the engine in force.
    void processBlock (float* left, float* right, int numSamples) noexcept;

    // Turns this filter into a copy of `source` for the response display: mode, engine, the four
    // parameters, the cascade's set-up and snapshots of every engine. Call on the message thread;
    // `source` may be running on the audio thread meanwhile.
    void copyFrom (const HVXVarnelFilter& source);

    std::atomic<uint64_t> numActiveSections { 0 };
    std::array<std::atomic<float>, maxSections> sectionQ { HVXFilterConstants::butterworthQ, HVXFilterConstants::butterworthQ,
                                                           HVXFilterConstants::butterworthQ, HVXFilterConstants::butterworthQ };
    std::array<Section, maxSections> sections;
    HVXMorphFilter morphFilter;
    HVXCombFilterBank combBank;
    HVXPhaserFilter phaser;
    std::atomic<int32_t> mode { -1 };
    std::atomic<float> cutoff { 650.0f };
    std::atomic<float> resonance { 0.0f };
    std::atomic<float> spread { 0.0f };
    std::atomic<float> morph { 0.0f };
    std::atomic<int32_t> engine { HVXFilterEngine::Cascade };

    // Set by a type change; the response display reads and clears it.
    std::atomic<bool> displayChanged { false };

    // Clears every engine's memories (biquad, morph, comb and phaser states); parameters, ramps and
    // positions stay. The node calls it when a block came out non-finite, so that a state that ran
    // away never keeps the plug-in silent.
    void resetEngines() noexcept;

private:

    JUCE_LEAK_DETECTOR (HVXVarnelFilter)
};
