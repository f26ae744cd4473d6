#pragma once

#include "dsp/HVXPhaserFilter.h"

#include <complex>

// The complex frequency response of the phaser (the Phaser filter types), left and right channel
// apart, evaluated from a display copy of the engine: the stages' coefficient sets, the active
// stage count, the polarity and the feedback amount as last set (the target of its ramp, not a
// value part-way along it).
//
// For settled parameters it is the transfer function of the phaser's per-sample loop (stage
// cascade, polarity, feedback through one sample of delay, half-dry mix, and the mix's share of
// the feedback memory) without the fixed 5 Hz DC blocker at the output, which the display leaves
// out. All arithmetic is single precision; nothing is allocated and the copy is only read.
class HVXPhaserFilterResponse
{
public:
    using Complex = std::complex<float>;

    // Overwrites both outputs with the phaser's response at `frequency` Hz. A stage whose output
    // type gives no signal makes its channel's cascade 0 (the result is then the dry half, 0.5).
    static void getComplexResponse (const HVXPhaserFilter& phaser, float frequency, Complex& left, Complex& right) noexcept;

    // One channel's response after the feedback loop and the half-dry mix, for the response
    // `cascade` of its stage chain at `frequency` Hz.
    static Complex applyFeedbackAndMix (const HVXPhaserFilter& phaser, float frequency, Complex cascade) noexcept;

private:
    HVXPhaserFilterResponse() = delete;
};
