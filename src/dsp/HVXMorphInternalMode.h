#pragma once

#include <cstdint>

// The morph engine's internal modes (see HVXMorphFilter): the Morphing, Creative and Formant filter
// types each run one of the thirty, some of them in a simple form of their own; None runs no
// section and passes audio through. Its own header, so that the engine's tables can name the modes
// without the engine.
enum class HVXMorphInternalMode : int32_t
{
    Morph12 = 0,
    Morph24Simple = 1,
    Morph24 = 2,
    CrestSimple = 3,
    Crest = 4,
    BassMorphSimple = 5,
    BassMorph = 6,
    ShiftySimple = 7,
    Shifty = 8,
    TransferSimple = 9,
    Transfer = 10,
    ScatterSimple = 11,
    Scatter = 12,
    BandReject = 13,
    VariNotch = 14,
    DualBandPass = 15,
    VowelMid12 = 16,
    VowelLowPass12 = 17,
    VowelLowPass24 = 18,
    VowelMid24 = 19,
    VowelFull24 = 20,
    Barber = 21,
    LowPassBarber = 22,
    Flutter = 23,
    Snarl = 24,
    Howl = 25,
    Series = 26,
    LowPassHarmonicBands = 27,
    HarmonicPeaks = 28,
    HarmonicBands = 29,
    None = 30
};
