/*
 * Supplies the menu text of a filter type by using the mode value itself as the index into a fixed
 * table. Compile-time checks tie the shared mapping rules to the same group boundaries, so moving
 * a boundary in only one place stops the build.
 */
#include "dsp/HVXFilterMode.h"

#include "foundation/HVXSharedVocabulary.h"

// The value mappings follow the groups of this list: the shared rules must name its boundaries.
static_assert (CurrentMappingRules::firstCombType == HVXFilterMode::firstComb);
static_assert (CurrentMappingRules::firstPhaserType == HVXFilterMode::firstPhaser);
static_assert (CurrentMappingRules::lastPhaserType == HVXFilterMode::Phaser8Minus);

namespace
{
// Entries must keep the enumerators' order. The array size rejects a surplus name, but a missing
// one still compiles and leaves a null pointer at the end.
constexpr const char* modeNames[HVXFilterMode::numModes] = {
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

const char* HVXFilterMode::getName (int32_t mode) noexcept
{
    return mode >= 0 && mode < numModes ? modeNames[mode] : "";
}
