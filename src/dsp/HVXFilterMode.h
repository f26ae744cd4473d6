#pragma once

#include <cstdint>

// The filter types in menu order; the filter-type menu's item identifier is the value plus 1.
// Values are plain 32-bit integers, as stored in the filter node's "FilterMode" property.
struct HVXFilterMode
{
    enum : int32_t
    {
        // Basic
        LowPass6 = 0, LowPass12, LowPass24, LowPass36, LowPass48,
        HighPass6, HighPass12, HighPass24, HighPass36, HighPass48,
        BandPass12, BandPass24, BandPass36, BandPass48,
        Notch1, Notch2, Peak,

        // Morphing
        Morph12, Morph24, Crest, BassMorph, Shifty, Transfer, Scatter,

        // Creative
        Barber, LowPassBarber, Flutter, Snarl, Howl, SeriesOdd, SeriesEven,

        // Formant
        VowelMid12, VowelLowPass12, VowelMid24, VowelLowPass24, VowelFull24, VariNotch, DualBandPass,

        // Comb
        CombPlus, CombMinus, FlangePlus, FlangeMinus, CombShift, FlangeShift,
        LowPassComb, LowPassFlange, LowPassAura, HighPassComb, HighPassFlange, BandPassComb, BandPassFlange,

        // Phaser
        Phaser2Plus, Phaser4Plus, Phaser6Plus, Phaser8Plus,
        Phaser2Minus, Phaser4Minus, Phaser6Minus, Phaser8Minus,

        numModes
    };

    static constexpr int32_t firstMorphing = Morph12;
    static constexpr int32_t firstCreative = Barber;
    static constexpr int32_t firstFormant = VowelMid12;
    static constexpr int32_t firstComb = CombPlus;
    static constexpr int32_t firstPhaser = Phaser2Plus;
    static constexpr int32_t lastMode = numModes - 1;

    // The text the filter-type menu shows for a mode; "" for a value outside 0..58.
    static const char* getName (int32_t mode) noexcept;
};

static_assert (HVXFilterMode::firstComb == 38 && HVXFilterMode::firstPhaser == 51 && HVXFilterMode::numModes == 59);
