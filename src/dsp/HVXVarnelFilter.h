#pragma once

#include "dsp/HVXCombFilterBank.h"
#include "dsp/HVXDSPBase.h"
#include "dsp/HVXFilterConstants.h"
#include "foundation/HVXFilterEngine.h"
#include "dsp/HVXMorphFilter.h"
#include "dsp/HVXMultiFilter.h"
#include "dsp/HVXPhaserFilter.h"
#include "foundation/HVXFilterMode.h"

#include <array>
#include <atomic>

// The filter the user hears: it holds the four engines of the fifty-nine filter types, the type
// in force and the four main parameters, clears the engines' memories when the type changes and
// runs a block through the engine of the type in force. Everything that sets it up goes through
// configure, so the type, the parameters and the engine's set-up cannot fall out of step; its
// engines are reached from outside only to be read (the response display, the tests).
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

    // The whole set-up of one sub-block: `newMode` becomes the type in force (a change clears
    // every engine's memories), the four parameters are stored with resonance and morph limited to
    // the type's ranges, and the engine of the type is set up from the limited values.
    void configure (HVXFilterMode newMode, float newCutoff, float newResonance, float newSpread, float newMorph) noexcept;

    // Filters the block in place through the engine in force.
    void processBlock (float* left, float* right, int numSamples) noexcept;

    // Turns this filter into a copy of `source` for the response display: mode, engine, the four
    // parameters, the cascade's set-up and snapshots of every engine. Call on the message thread;
    // `source` may be running on the audio thread meanwhile.
    void copyFrom (const HVXVarnelFilter& source);

    // Clears every engine's memories (biquad, morph, comb and phaser states); parameters, ramps and
    // positions stay. The node calls it when a block came out non-finite, so that a state that ran
    // away never keeps the plug-in silent.
    void resetEngines() noexcept;

    // Whether the filter or one of its engines changed what the response display shows since the
    // display last consumed the change. The audio thread raises the flags; only the display reads
    // them, from a shared read-only reference, which is why both calls are const.
    bool hasDisplayChange() const noexcept;

    // Reads and clears every change flag at once; true when any was raised.
    bool consumeDisplayChange() const noexcept;

    //==============================================================================
    // The state as the last set-up left it, for the display's copy and the tests.
    HVXFilterMode getMode() const noexcept { return mode.load (std::memory_order_relaxed); }
    HVXFilterEngine getEngine() const noexcept { return engine.load (std::memory_order_relaxed); }
    float getCutoff() const noexcept { return cutoff.load (std::memory_order_relaxed); }
    float getResonance() const noexcept { return resonance.load (std::memory_order_relaxed); }
    float getSpread() const noexcept { return spread.load (std::memory_order_relaxed); }
    float getMorph() const noexcept { return morph.load (std::memory_order_relaxed); }
    uint64_t getNumActiveSections() const noexcept { return numActiveSections.load (std::memory_order_relaxed); }
    float getSectionQ (size_t index) const noexcept { return sectionQ[index].load (std::memory_order_relaxed); }

    const Section& getSection (size_t index) const noexcept { return sections[index]; }
    const HVXMorphFilter& getMorphFilter() const noexcept { return morphFilter; }
    const HVXCombFilterBank& getCombBank() const noexcept { return combBank; }
    const HVXPhaserFilter& getPhaser() const noexcept { return phaser; }

private:
    // The per-type set-up writes the engines' settings; the tests reach the engines to put
    // memories into engines that are not in force.
    friend class HVXFilterTypeSetup;
    friend struct HVXVarnelFilterTestAccess;

    // Makes `newMode` the type in force. A real change clears every engine's memories (biquad
    // states, comb delay lines, phaser stages) so the new type starts from silence, picks the
    // engine and sets displayChanged; the same mode again does nothing.
    void setFilterMode (HVXFilterMode newMode) noexcept;

    // Stores the four parameters, resonance and morph clamped to the ranges of the type in force,
    // and ramps towards them. Runs after setFilterMode.
    void setParameters (float newCutoff, float newResonance, float newSpread, float newMorph) noexcept;

    // Calls `visit` on every change flag, in the order the display's decision has always tested
    // them; true when any visit answered true.
    template <typename Visit>
    bool visitDisplayFlags (Visit&& visit) const;

    std::atomic<uint64_t> numActiveSections { 0 };
    std::array<std::atomic<float>, maxSections> sectionQ { HVXFilterConstants::butterworthQ, HVXFilterConstants::butterworthQ,
                                                           HVXFilterConstants::butterworthQ, HVXFilterConstants::butterworthQ };
    std::array<Section, maxSections> sections;
    HVXMorphFilter morphFilter;
    HVXCombFilterBank combBank;
    HVXPhaserFilter phaser;
    std::atomic<HVXFilterMode> mode { HVXFilterModes::none };
    std::atomic<float> cutoff { HVXFilterConstants::defaultCutoff };
    std::atomic<float> resonance { 0.0f };
    std::atomic<float> spread { 0.0f };
    std::atomic<float> morph { 0.0f };
    std::atomic<HVXFilterEngine> engine { HVXFilterEngine::Cascade };

    // Set by a type change; the response display reads and clears it.
    std::atomic<bool> displayChanged { false };

    JUCE_LEAK_DETECTOR (HVXVarnelFilter)
};
