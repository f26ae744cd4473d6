#pragma once

#include "dsp/HVXFilterMode.h"

// The engine of the top filter that serves a filter mode.
struct HVXFilterEngine
{
    enum : int32_t
    {
        Cascade = 0, // the Basic types, and any value outside 0..58
        Morph = 1,   // Morphing, Creative and Formant types
        Comb = 2,
        Phaser = 3
    };

    static constexpr int32_t forMode (int32_t mode) noexcept
    {
        if (mode < HVXFilterMode::firstMorphing) return Cascade;
        if (mode < HVXFilterMode::firstComb)     return Morph;
        if (mode < HVXFilterMode::firstPhaser)   return Comb;
        if (mode <= HVXFilterMode::lastMode)     return Phaser;
        return Cascade;
    }
};
