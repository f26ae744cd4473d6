#pragma once

#include "dsp/HVXFilterConstants.h"
#include "dsp/HVXVarnelFilter.h"
#include "foundation/HVXFilterMode.h"

#include <array>
#include <cstdint>
#include <utility>

// Turns the four controls (cutoff, resonance, spread, morph) into the set-up of the engine that
// serves a filter type: the cascade's section types, frequencies, Qs and gains for the Basic types,
// the morph engine's internal mode and resonance value, the comb bank's combs and voicing, and the
// phaser's variant, feedback and stages. The top filter runs it from its configure, once per
// sub-block, after it took the type and the parameters.
//
// All arithmetic is single precision, in the order the formulas are written: the voicing of the
// types was tuned on exactly these numbers.
class HVXFilterTypeSetup
{
public:
    static constexpr float butterworthQ = HVXFilterConstants::butterworthQ;

    // Highest Q the resonance reaches, and the span above butterworthQ.
    static constexpr float maxQ = HVXFilterConstants::maximumQ;
    static constexpr float qSpan = HVXFilterConstants::qSpan;

    // The Q of a resonance for the cascade and morph engines: butterworthQ at 0, maxQ from |r| = 1,
    // exponential in between.
    static float resonanceToQ (float resonance) noexcept;

    // The feedback of the comb and phaser engines: sign (r) x min (0.99999, 0.99999 sqrt |r|),
    // where r = 0 gives -0.
    static float feedbackFromResonance (float resonance) noexcept;

    // Left and right frequency of `frequency` spread apart: the channel on the side of the
    // spread's sign rises up to three times the frequency while the other falls to half of it.
    static std::pair<float, float> spreadLaw (float frequency, float spread) noexcept;

    // The Qs of `numSections` (2, 3 or 4) identical sections in series whose product response is
    // a Butterworth filter of twice that order at butterworthQ and peaks ever more as q rises.
    static std::array<float, 4> stagedQs (float q, int numSections) noexcept;

    // The common factor of stagedQs: butterworthQ at q = butterworthQ.
    static float stagingFactor (float q, int numSections) noexcept;

    // Q and gain of the resonance peaks that the shelving and notch types put on top.
    static float peakShape (float q) noexcept;
    static float peakGainDb (float q) noexcept;

    // The morph engine's internal mode and resonance value for a Morphing, Creative or Formant type.
    static HVXMorphFilter::InternalMode morphInternalMode (HVXFilterMode mode) noexcept;
    static float morphResonanceValue (HVXFilterMode mode, float q) noexcept;

private:
    friend class HVXVarnelFilter;

    // Sets the engine that serves `mode` up from the filter's limited resonance and morph.
    static void setUpEngine (HVXVarnelFilter& filter, HVXFilterMode mode, float cutoff, float resonance, float spread,
                             float morph) noexcept;

    static void setUpCascade (HVXVarnelFilter& filter, HVXFilterMode mode, float cutoff, float resonance, float spread) noexcept;
    static void setUpMorph (HVXVarnelFilter& filter, HVXFilterMode mode, float cutoff, float resonance, float spread, float morph) noexcept;
    static void setUpComb (HVXVarnelFilter& filter, HVXFilterMode mode, float cutoff, float resonance, float spread, float morph) noexcept;
    static void setUpPhaser (HVXVarnelFilter& filter, HVXFilterMode mode, float cutoff, float resonance, float spread, float morph) noexcept;

    HVXFilterTypeSetup() = delete;
};
