#pragma once

#include "foundation/HVXFilterMode.h"

// The engine of the top filter that serves a filter mode.
enum class HVXFilterEngine : int32_t
{
    Cascade = 0, // the Basic types, and any value outside 0..58
    Morph = 1,   // Morphing, Creative and Formant types
    Comb = 2,
    Phaser = 3
};

namespace HVXFilterEngines
{
constexpr HVXFilterEngine forMode (HVXFilterMode mode) noexcept
{
    if (mode < HVXFilterModes::firstMorphing)
        return HVXFilterEngine::Cascade;
    if (mode < HVXFilterModes::firstComb)
        return HVXFilterEngine::Morph;
    if (mode < HVXFilterModes::firstPhaser)
        return HVXFilterEngine::Comb;
    if (mode <= HVXFilterModes::lastMode)
        return HVXFilterEngine::Phaser;
    return HVXFilterEngine::Cascade;
}
} // namespace HVXFilterEngines
