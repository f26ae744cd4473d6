#pragma once

#include "dsp/HVXIIRFilter.h"
#include "dsp/HVXMorphInternalMode.h"

#include <array>
#include <cmath>
#include <utility>

// The set-up arithmetic of the morph engine (`HVXMorphFilter`), kept free of any filter state so
// that it can be checked on its own: for an internal mode, a cutoff, a resonance value and a morph
// position it gives the response type, frequency, Q and gain of every section the mode uses, the
// Q pairs of its two-section splits and the target of the engine's smoothed resonance value.
//
// Everything is computed in single precision in the order the formulas are written: the voicing
// of the modes was tuned on exactly these numbers.
class HVXMorphSetup
{
public:
    struct SectionSetting
    {
        HVXIIRFilter::ResponseType type = HVXIIRFilter::ResponseType::LowPass2;
        float frequency = 0.0f; // Hz, before the section clamps it
        float q = 0.0f;
        float gainDb = 0.0f; // 0 for the types that have no gain
    };

    using QPair = std::pair<float, float>;

    struct Result
    {
        // Sections 0 to numSections - 1 take the settings below, in ascending order; the others
        // keep whatever they had.
        int numSections = 0;
        std::array<SectionSetting, 8> sections {};

        // Entries 0 to numQPairs - 1 of the engine's Q pairs are replaced by these.
        int numQPairs = 0;
        std::array<QPair, 3> qPairs {};

        // The target of the engine's smoothed resonance value.
        float resonanceTarget = 0.0f;
    };

    // The set-up of one internal mode. None (or a value outside the list) sets no section and only
    // gives the resonance target (the resonance itself).
    static Result compute (HVXMorphInternalMode mode, float cutoff, float resonance, float morph) noexcept;

    // The two-section split of a resonance value: a Q pair for two second-order sections in
    // series, the fourth-order Butterworth pair (0.5412, 1.3065) at 0.70710677.
    static QPair splitResonance (float resonance) noexcept;

    // The barber modes' position: the value reduced by 1 while it exceeds 1, so that it stays in
    // 0 .. 1 for any non-negative input and 1 maps to 1 (not to 0). Reduced in one step, so that
    // a huge value cannot stall the audio thread the way a loop of subtractions would.
    // Inline: the barber voices' blend folds the smoothed position on every frame.
    static float foldBarberPosition (float position) noexcept
    {
        if (position > 1.0f)
            position -= std::ceil (position - 1.0f);

        return position;
    }
};
