#pragma once

#include "foundation/HVXFilterEngine.h"
#include "foundation/HVXFilterGroup.h"

#include <cstdint>
#include <optional>

// The filter types in menu order; the filter-type menu's item identifier is the value plus 1.
// The underlying values are the plain 32-bit integers stored in the filter node's "FilterMode"
// property, so stored states and presets read the same types as before.
// clang-format off
enum class HVXFilterMode : int32_t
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
    Phaser2Minus, Phaser4Minus, Phaser6Minus, Phaser8Minus
};
// clang-format on

// The shape of the list (its groups, names and size) and the rules that follow from the groups.
// The engine, the filter node and the editor all decide by these, so each rule is written once and
// nobody else compares positions in the list.
namespace HVXFilterModes
{
inline constexpr HVXFilterMode firstBasic = HVXFilterMode::LowPass6;
inline constexpr HVXFilterMode firstMorphing = HVXFilterMode::Morph12;
inline constexpr HVXFilterMode firstCreative = HVXFilterMode::Barber;
inline constexpr HVXFilterMode firstFormant = HVXFilterMode::VowelMid12;
inline constexpr HVXFilterMode firstComb = HVXFilterMode::CombPlus;
inline constexpr HVXFilterMode firstPhaser = HVXFilterMode::Phaser2Plus;
inline constexpr HVXFilterMode lastMode = HVXFilterMode::Phaser8Minus;
inline constexpr int32_t numModes = static_cast<int32_t> (lastMode) + 1;

// What a holder of a mode keeps before it was given one: outside the list, so it equals no type.
inline constexpr HVXFilterMode none = static_cast<HVXFilterMode> (-1);

// The integer a mode is stored as.
constexpr int32_t toStored (HVXFilterMode mode) noexcept
{
    return static_cast<int32_t> (mode);
}

// The mode a stored integer stands for, or nothing for a value outside 0..58 (only a damaged
// state or preset holds one).
constexpr std::optional<HVXFilterMode> fromStored (int32_t value) noexcept
{
    if (value < 0 || value >= numModes)
        return std::nullopt;

    return static_cast<HVXFilterMode> (value);
}

// The first type of a group.
constexpr HVXFilterMode firstIn (HVXFilterGroup group) noexcept
{
    switch (group)
    {
        case HVXFilterGroup::Basic: return firstBasic;
        case HVXFilterGroup::Morphing: return firstMorphing;
        case HVXFilterGroup::Creative: return firstCreative;
        case HVXFilterGroup::Formant: return firstFormant;
        case HVXFilterGroup::Comb: return firstComb;
        case HVXFilterGroup::Phaser: return firstPhaser;
    }

    return none;
}

// How many types a group holds: it reaches up to the next group's first type.
constexpr int32_t numModesIn (HVXFilterGroup group) noexcept
{
    using Group = HVXFilterGroup;

    switch (group)
    {
        case Group::Basic: return toStored (firstIn (Group::Morphing)) - toStored (firstIn (Group::Basic));
        case Group::Morphing: return toStored (firstIn (Group::Creative)) - toStored (firstIn (Group::Morphing));
        case Group::Creative: return toStored (firstIn (Group::Formant)) - toStored (firstIn (Group::Creative));
        case Group::Formant: return toStored (firstIn (Group::Comb)) - toStored (firstIn (Group::Formant));
        case Group::Comb: return toStored (firstIn (Group::Phaser)) - toStored (firstIn (Group::Comb));
        case Group::Phaser: return numModes - toStored (firstIn (Group::Phaser));
    }

    return 0;
}

// The engines serve the list in runs of whole groups, in the engines' own order: the cascade the
// Basic group, the morph engine the Morphing, Creative and Formant groups, the comb and phaser
// engines the Comb and Phaser groups. This is the first type of an engine's run.
constexpr HVXFilterMode firstOn (HVXFilterEngine engine) noexcept
{
    switch (engine)
    {
        case HVXFilterEngine::Cascade: return firstIn (HVXFilterGroup::Basic);
        case HVXFilterEngine::Morph: return firstIn (HVXFilterGroup::Morphing);
        case HVXFilterEngine::Comb: return firstIn (HVXFilterGroup::Comb);
        case HVXFilterEngine::Phaser: return firstIn (HVXFilterGroup::Phaser);
    }

    return none;
}

// How many types an engine serves: those of the groups in its run.
constexpr int32_t numModesOn (HVXFilterEngine engine) noexcept
{
    using Group = HVXFilterGroup;

    switch (engine)
    {
        case HVXFilterEngine::Cascade: return numModesIn (Group::Basic);
        case HVXFilterEngine::Morph: return numModesIn (Group::Morphing) + numModesIn (Group::Creative) + numModesIn (Group::Formant);
        case HVXFilterEngine::Comb: return numModesIn (Group::Comb);
        case HVXFilterEngine::Phaser: return numModesIn (Group::Phaser);
    }

    return 0;
}

// The engine that serves a type. A value outside the list (only a damaged state holds one) falls
// to the cascade, which sets nothing up for it.
constexpr HVXFilterEngine engineOf (HVXFilterMode mode) noexcept
{
    using Engine = HVXFilterEngine;

    if (mode < firstOn (Engine::Morph))
        return Engine::Cascade;
    if (mode < firstOn (Engine::Comb))
        return Engine::Morph;
    if (mode < firstOn (Engine::Phaser))
        return Engine::Comb;
    if (mode <= lastMode)
        return Engine::Phaser;
    return Engine::Cascade;
}

// A type's place in its engine's run, from 0: the comb bank's comb type, the phaser's variant, the
// row of an engine's table of its types. A value outside the list gets a place outside the
// cascade's run.
constexpr int32_t indexOnEngine (HVXFilterMode mode) noexcept
{
    return toStored (mode) - toStored (firstOn (engineOf (mode)));
}

// The Comb and Phaser types read resonance from -1 to 1, every other type from 0 to 1.
constexpr bool hasBipolarResonance (HVXFilterMode mode) noexcept
{
    switch (engineOf (mode))
    {
        case HVXFilterEngine::Cascade:
        case HVXFilterEngine::Morph: return false;
        case HVXFilterEngine::Comb:
        case HVXFilterEngine::Phaser: return true;
    }

    return false;
}

// The Phaser types read morph from -1 to 1, every other type from 0 to 1.
constexpr bool hasBipolarMorph (HVXFilterMode mode) noexcept
{
    switch (engineOf (mode))
    {
        case HVXFilterEngine::Cascade:
        case HVXFilterEngine::Morph:
        case HVXFilterEngine::Comb: return false;
        case HVXFilterEngine::Phaser: return true;
    }

    return false;
}

// The value mapping the NormResonance and Morph parameters use under a type: 1 bipolar, 0 not.
constexpr int normResonanceMapping (HVXFilterMode mode) noexcept
{
    return hasBipolarResonance (mode) ? 1 : 0;
}

constexpr int morphMapping (HVXFilterMode mode) noexcept
{
    return hasBipolarMorph (mode) ? 1 : 0;
}

// The morph position a type holds whatever the Morph control says: "Series Odd" and "Series Even"
// are one series voicing held at its two ends.
constexpr std::optional<float> fixedMorphPosition (HVXFilterMode mode) noexcept
{
    if (mode == HVXFilterMode::SeriesOdd)
        return 0.0f;
    if (mode == HVXFilterMode::SeriesEven)
        return 1.0f;
    return std::nullopt;
}

// The Comb types that set their two combs straight from cutoff and resonance ("Comb +", "Comb -",
// "Flange +", "Flange -"): they have no voicing for morph to shift.
constexpr bool hasPlainCombs (HVXFilterMode mode) noexcept
{
    using Mode = HVXFilterMode;
    return mode == Mode::CombPlus || mode == Mode::CombMinus || mode == Mode::FlangePlus || mode == Mode::FlangeMinus;
}

// Whether the Morph control shapes a type's sound: never on the cascade; on the morph engine unless
// the type holds its position; on the comb engine unless the type only has its plain combs; always
// on the phaser, whose stages take their Q from it.
constexpr bool usesMorph (HVXFilterMode mode) noexcept
{
    switch (engineOf (mode))
    {
        case HVXFilterEngine::Cascade: return false;
        case HVXFilterEngine::Morph: return ! fixedMorphPosition (mode).has_value();
        case HVXFilterEngine::Comb: return ! hasPlainCombs (mode);
        case HVXFilterEngine::Phaser: return true;
    }

    return false;
}

// The text the filter-type menu shows for a mode; "" for a value outside the list.
const char* getName (HVXFilterMode mode) noexcept;
} // namespace HVXFilterModes

// The stored values of the groups' first types are part of the file format.
// NOLINTBEGIN(readability-magic-numbers)
static_assert (HVXFilterModes::toStored (HVXFilterModes::firstComb) == 38
               && HVXFilterModes::toStored (HVXFilterModes::firstPhaser) == 51 && HVXFilterModes::numModes == 59);
// NOLINTEND(readability-magic-numbers)
