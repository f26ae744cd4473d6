#pragma once

#include <cstdint>

// The six groups of the filter-type list, in menu order. Which types a group holds is the
// filter-type vocabulary's question (HVXFilterModes::firstIn, HVXFilterModes::numModesIn).
enum class HVXFilterGroup : int32_t
{
    Basic = 0,
    Morphing,
    Creative,
    Formant,
    Comb,
    Phaser
};
