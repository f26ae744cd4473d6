/*
 * Keeps the menu texts of the filter types in a table indexed by stored value, which getName reads
 * after a range check.
 */
#include "foundation/HVXFilterMode.h"

namespace
{
// The order must match HVXFilterMode: "Comb +" is entry 38, the value of CombPlus. Too few entries
// would still compile and leave null pointers at the end.
constexpr const char* modeNames[HVXFilterModes::numModes] = {
    "LP 6", "LP 12", "LP 24", "LP 36", "LP 48",
    "HP 6", "HP 12", "HP 24", "HP 36", "HP 48",
    "BP 12", "BP 24", "BP 36", "BP 48",
    "Notch 1", "Notch 2", "Peak",
    "Morph 12", "Morph 24", "Crest", "Bass Morph", "Shifty", "Transfer", "Scatter",
    "Barber", "LP Barber", "Flutter", "Snarl", "Howl", "Series Odd", "Series Even",
    "Vowel Mid 12", "Vowel LP 12", "Vowel Mid 24", "Vowel LP 24", "Vowel Full 24", "Vari-Notch", "Dual BP",
    "Comb +", "Comb -", "Flange +", "Flange -", "Comb Shift", "Flange Shift",
    "LP Comb", "LP Flange", "LP Aura", "HP Comb", "HP Flange", "BP Comb", "BP Flange",
    "Phaser 2 +", "Phaser 4 +", "Phaser 6 +", "Phaser 8 +",
    "Phaser 2 -", "Phaser 4 -", "Phaser 6 -", "Phaser 8 -"
};
} // namespace

namespace HVXFilterModes
{
const char* getName (HVXFilterMode mode) noexcept
{
    // For none (-1) this holds nothing, so the table is not indexed.
    const auto known = fromStored (toStored (mode));
    return known.has_value() ? modeNames[toStored (*known)] : "";
}
} // namespace HVXFilterModes
