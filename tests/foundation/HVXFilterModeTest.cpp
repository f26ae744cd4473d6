/*
 * Pins the filter mode list from several sides: menu names, stored numbers, mapping flags, and the
 * engine that serves each type. The modes are handled as plain numbers from 0 to 58, and the tests
 * step just past both ends to fix what happens there. Conversion from a stored number refuses such
 * values, while the other queries still give a defined answer for them.
 */
#include "foundation/HVXFilterMode.h"

#include <gtest/gtest.h>

TEST (HVXFilterMode, NamesFollowTheMenu)
{
    using HVXFilterModes::getName;
    EXPECT_STREQ (getName (HVXFilterMode::LowPass6), "LP 6");
    EXPECT_STREQ (getName (HVXFilterMode::Peak), "Peak");
    EXPECT_STREQ (getName (HVXFilterMode::Morph12), "Morph 12");
    EXPECT_STREQ (getName (HVXFilterMode::SeriesEven), "Series Even");
    EXPECT_STREQ (getName (HVXFilterMode::DualBandPass), "Dual BP");
    EXPECT_STREQ (getName (HVXFilterMode::CombMinus), "Comb -");
    EXPECT_STREQ (getName (HVXFilterMode::BandPassFlange), "BP Flange");
    EXPECT_STREQ (getName (HVXFilterMode::Phaser8Minus), "Phaser 8 -");
    // Values outside the list give an empty text and not a null pointer, so the result can be used
    // as a string without a check.
    EXPECT_STREQ (getName (HVXFilterMode (-1)), "");
    EXPECT_STREQ (getName (HVXFilterMode (59)), "");
}

TEST (HVXFilterMode, StoredValuesConvertOnlyInsideTheList)
{
    // The range runs two past each end of the list, so both borders are crossed: -1 and 59 must be
    // refused, 0 and 58 accepted.
    for (int32_t value = -2; value <= 60; ++value)
    {
        const auto mode = HVXFilterModes::fromStored (value);
        ASSERT_EQ (mode.has_value(), value >= 0 && value <= 58) << value;

        if (mode.has_value())
        {
            EXPECT_EQ (HVXFilterModes::toStored (*mode), value);
        }
    }

    // A round trip alone would still pass if the types were reordered; these fixed numbers would
    // not.
    EXPECT_EQ (HVXFilterModes::fromStored (18), HVXFilterMode::Morph24);
    EXPECT_EQ (HVXFilterModes::fromStored (58), HVXFilterMode::Phaser8Minus);
}

// The cases sit on both sides of each change: the resonance mapping turns to 1 at 38 and the morph
// mapping at 51. Past 58 and below 0 both go back to 0.
TEST (HVXFilterMode, MappingRulesAtTheGroupBorders)
{
    const struct
    {
        int filterMode, normResonance, morph;
    } cases[] = {
        { 0, 0, 0 },
        { 18, 0, 0 },
        { 37, 0, 0 },
        { 38, 1, 0 },
        { 50, 1, 0 },
        { 51, 1, 1 },
        { 58, 1, 1 },
        { 59, 0, 0 },
        { -1, 0, 0 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (HVXFilterModes::normResonanceMapping (HVXFilterMode (c.filterMode)), c.normResonance) << c.filterMode;
        EXPECT_EQ (HVXFilterModes::morphMapping (HVXFilterMode (c.filterMode)), c.morph) << c.filterMode;
    }
}

// Each engine serves one unbroken run of the list, and the runs cover it: a type's engine, the
// first type and size of the engine's run and the type's place in it all agree.
TEST (HVXFilterMode, EachEngineServesOneRunOfTheList)
{
    using namespace HVXFilterModes;
    int32_t covered = 0;

    for (const auto engine : { HVXFilterEngine::Cascade, HVXFilterEngine::Morph, HVXFilterEngine::Comb, HVXFilterEngine::Phaser })
    {
        const auto first = toStored (firstOn (engine));
        const auto count = numModesOn (engine);
        ASSERT_GT (count, 0) << (int) engine;
        covered += count;

        // Each engine is tried against the whole list, so a type claimed by two runs or lying
        // outside its own engine's run fails here.
        for (int32_t value = 0; value < numModes; ++value)
        {
            const auto mode = HVXFilterMode (value);
            const bool inRun = value >= first && value < first + count;
            EXPECT_EQ (engineOf (mode) == engine, inRun) << value;

            if (inRun)
            {
                EXPECT_EQ (indexOnEngine (mode), value - first) << value;
            }
        }
    }

    // The sizes must add up to the full list; together with the check above, this leaves no gap
    // and no overlap.
    EXPECT_EQ (covered, numModes);
}

// The questions the engine and the editor ask, against what the types' definitions say: the engine
// and place in its run (the comb index, the phaser variant), whether morph shapes the sound, and
// the position the two "Series" types hold.
TEST (HVXFilterMode, TypesAnswerAsTheyAreDefined)
{
    using Mode = HVXFilterMode;
    using Engine = HVXFilterEngine;
    // An empty optional stands for a type that holds no fixed position, which differs from one
    // fixed at 0.0.
    const std::optional<float> free;

    const struct
    {
        Mode mode;
        Engine engine;
        int32_t index;
        bool usesMorph;
        std::optional<float> fixedPosition;
    } cases[] = {
        { Mode::LowPass6, Engine::Cascade, 0, false, free },
        { Mode::BandPass48, Engine::Cascade, 13, false, free },
        { Mode::Peak, Engine::Cascade, 16, false, free },
        { Mode::Morph12, Engine::Morph, 0, true, free },
        { Mode::Howl, Engine::Morph, 11, true, free },
        { Mode::SeriesOdd, Engine::Morph, 12, false, 0.0f },
        { Mode::SeriesEven, Engine::Morph, 13, false, 1.0f },
        { Mode::VowelMid12, Engine::Morph, 14, true, free },
        { Mode::DualBandPass, Engine::Morph, 20, true, free },
        { Mode::CombPlus, Engine::Comb, 0, false, free },
        { Mode::FlangeMinus, Engine::Comb, 3, false, free },
        { Mode::CombShift, Engine::Comb, 4, true, free },
        { Mode::LowPassAura, Engine::Comb, 8, true, free },
        { Mode::BandPassFlange, Engine::Comb, 12, true, free },
        { Mode::Phaser2Plus, Engine::Phaser, 0, true, free },
        { Mode::Phaser2Minus, Engine::Phaser, 4, true, free },
        { Mode::Phaser8Minus, Engine::Phaser, 7, true, free },
        // Values outside the list fall to the cascade, outside its run, and use no morph.
        { HVXFilterModes::none, Engine::Cascade, -1, false, free },
        { Mode (59), Engine::Cascade, 59, false, free },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (HVXFilterModes::toStored (c.mode));
        EXPECT_EQ (HVXFilterModes::engineOf (c.mode), c.engine);
        // The index is the stored number less the start of the engine's run. Phaser8Minus is
        // stored as 58 and has index 7, so the phaser run starts at 51; the cascade starts at 0,
        // which is why 59 comes back as 59.
        EXPECT_EQ (HVXFilterModes::indexOnEngine (c.mode), c.index);
        EXPECT_EQ (HVXFilterModes::usesMorph (c.mode), c.usesMorph);
        EXPECT_EQ (HVXFilterModes::fixedMorphPosition (c.mode), c.fixedPosition);
    }
}
