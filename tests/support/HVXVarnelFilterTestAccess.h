#pragma once

#include "dsp/HVXVarnelFilter.h"

// The tests' way past the top filter's front door: its private steps (the type change and the
// parameters on their own) and its engines, to put memories into engines that are not in force or
// to set an engine up by hand.
struct HVXVarnelFilterTestAccess
{
    static void setFilterMode (HVXVarnelFilter& filter, HVXFilterMode mode) noexcept { filter.setFilterMode (mode); }

    static void setParameters (HVXVarnelFilter& filter, float cutoff, float resonance, float spread, float morph) noexcept
    {
        filter.setParameters (cutoff, resonance, spread, morph);
    }

    static std::atomic<bool>& displayChanged (HVXVarnelFilter& filter) noexcept { return filter.displayChanged; }
    static std::atomic<uint64_t>& numActiveSections (HVXVarnelFilter& filter) noexcept { return filter.numActiveSections; }
    static HVXVarnelFilter::Section& section (HVXVarnelFilter& filter, size_t index) noexcept { return filter.sections[index]; }
    static HVXMorphFilter& morphFilter (HVXVarnelFilter& filter) noexcept { return filter.morphFilter; }
    static HVXCombFilterBank& combBank (HVXVarnelFilter& filter) noexcept { return filter.combBank; }
    static HVXPhaserFilter& phaser (HVXVarnelFilter& filter) noexcept { return filter.phaser; }
};
