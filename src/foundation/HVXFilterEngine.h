#pragma once

#include <cstdint>

// The engines of the top filter. Which one serves a filter type is the filter-type vocabulary's
// question (HVXFilterModes::engineOf).
enum class HVXFilterEngine : int32_t
{
    Cascade = 0, // the Basic types, and any value outside 0..58
    Morph = 1,   // Morphing, Creative and Formant types
    Comb = 2,
    Phaser = 3
};
