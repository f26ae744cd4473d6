#pragma once

#include "dsp/HVXMorphFilter.h"

#include <complex>

// The complex frequency response of the morph engine (the Morphing, Creative and Formant filter
// types), left and right channel apart, evaluated from a display copy of the engine: the
// coefficient sets its set-up left in the eight sections, its internal mode, the morph position
// its audio run last reached and, for the 12 dB mid vowel mode, the Q its resonance ramp holds.
//
// The evaluation combines the section responses exactly as the audio run combines the section
// outputs: sections in series multiply, sections in parallel add, and the crossfades use the run's
// weights, so for settled parameters the result is the engine's transfer function. Each section's
// response is computed in double precision and everything after it in single precision, as the
// run does. Only the sections a mode uses are evaluated; nothing is allocated and the engine copy
// is only read.
class HVXMorphFilterResponse
{
public:
    using Complex = std::complex<float>;

    // Overwrites both outputs with the engine's response at `frequency` Hz. An internal mode
    // outside 0..29 gives 1 + 0j on both (the engine then passes audio through). A section whose
    // denominator vanishes at the frequency makes that channel not a number; the other channel is
    // not affected.
    static void getComplexResponse (const HVXMorphFilter& filter, float frequency, Complex& left, Complex& right) noexcept;

private:
    HVXMorphFilterResponse() = delete;
};
