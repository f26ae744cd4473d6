/*
 * Checks the conversions between positions in tempo-synced lists and seconds, in both directions,
 * and which mapping types count as rate-like. The first tests pin down the tables of beat lengths
 * through tempoSyncSeconds; the later ones build on those entries when they test
 * convertValueByType and nearestTempoSyncIndex. Expected seconds are beats times 60 divided by the
 * tempo, so a change to one table entry can show up in several tests. The tests share no state.
 */
#include "foundation/HVXSharedVocabulary.h"
#include "params/HVXTempoConversions.h"

#include <gtest/gtest.h>

#include <limits>

using hvx::TempoSyncList;

TEST (TempoConversions, SyncTableAt120Bpm)
{
    // At 120 bpm a beat lasts 0.5 s.
    const double beats[] = { 1.0 / 32, 1.0 / 24, 3.0 / 64, 1.0 / 16, 1.0 / 12, 3.0 / 32, 1.0 / 8, 1.0 / 6,
                             3.0 / 16, 1.0 / 4, 1.0 / 3, 3.0 / 8, 1.0 / 2, 2.0 / 3, 3.0 / 4, 1.0,
                             4.0 / 3, 3.0 / 2, 2.0, 8.0 / 3, 3.0, 4.0, 6.0, 8.0,
                             12.0, 16.0, 24.0, 32.0, 48.0, 64.0, 128.0 };

    // Some lengths, such as 1/24 beat, have no exact binary form, so the whole table is compared
    // within a few units of the last place.
    for (int i = 0; i < 31; ++i)
        EXPECT_DOUBLE_EQ (hvx::tempoSyncSeconds (i, 120.0), beats[i] * 0.5) << i;

    EXPECT_EQ (hvx::tempoSyncSeconds (0, 120.0), 0.015625);
    EXPECT_EQ (hvx::tempoSyncSeconds (15, 120.0), 0.5);
    EXPECT_EQ (hvx::tempoSyncSeconds (17, 120.0), 0.75);
    EXPECT_EQ (hvx::tempoSyncSeconds (30, 120.0), 64.0);
    // Indices just outside 0 to 30 give -1 instead of being clamped to the nearest entry.
    EXPECT_EQ (hvx::tempoSyncSeconds (-1, 120.0), -1.0);
    EXPECT_EQ (hvx::tempoSyncSeconds (31, 120.0), -1.0);

    // Tempos at or below 1 bpm, and tempos that are not numbers, count as 1 bpm.
    EXPECT_EQ (hvx::tempoSyncSeconds (15, 0.0), 60.0);
    EXPECT_EQ (hvx::tempoSyncSeconds (15, -10.0), 60.0);
    // Comparisons with NaN are false, so a plain test for tempos at or below 1 would not catch
    // this one.
    EXPECT_EQ (hvx::tempoSyncSeconds (15, std::numeric_limits<double>::quiet_NaN()), 60.0);
}

TEST (TempoConversions, ShorterListsAndTheirReversedOrder)
{
    // A triplet lasts its plain length divided by 1.5 and a dotted note 1.5 times it, so 1/32 beat
    // gives 1/48 and 3/64.
    const struct
    {
        TempoSyncList list;
        int size;
        double firstBeats, lastBeats;
    } lists[] = {
        { TempoSyncList::whole, 16, 1.0 / 32, 128.0 },
        { TempoSyncList::triplet, 8, 1.0 / 48, 4.0 / 1.5 },
        { TempoSyncList::dotted, 8, 3.0 / 64, 6.0 },
    };

    for (const auto& l : lists)
    {
        EXPECT_EQ (hvx::getTempoSyncListSize (l.list), l.size);
        // At 60 bpm a beat lasts one second, so the results can be read directly as beats.
        EXPECT_DOUBLE_EQ (hvx::tempoSyncSeconds (l.list, 0, 60.0), l.firstBeats);
        EXPECT_DOUBLE_EQ (hvx::tempoSyncSeconds (l.list, l.size - 1, 60.0), l.lastBeats);
        EXPECT_DOUBLE_EQ (hvx::tempoSyncSeconds (l.list, 0, 60.0, true), l.lastBeats);
        EXPECT_EQ (hvx::tempoSyncSeconds (l.list, l.size, 60.0), -1.0);
        // Reversing the order must not turn -1 into a position at the other end: the answer is
        // still -1.
        EXPECT_EQ (hvx::tempoSyncSeconds (l.list, -1, 60.0, true), -1.0);

        for (int i = 1; i < l.size; ++i)
            EXPECT_GT (hvx::tempoSyncSeconds (l.list, i, 60.0), hvx::tempoSyncSeconds (l.list, i - 1, 60.0));
    }

    EXPECT_DOUBLE_EQ (hvx::tempoSyncSeconds (TempoSyncList::dotted, 6, 60.0), 3.0); // 2 beats dotted
}

TEST (TempoConversions, ConvertValueByTypeGivesSeconds)
{
    using namespace ConverterTypeIds;
    const auto at120 = [] (double value, const juce::Identifier& type) { return hvx::convertValueByType (value, type, 120.0); };

    // Note 69 is 440 Hz, and the result is the length of one cycle; the odd tempo of 33 shows that
    // tempo plays no part.
    EXPECT_DOUBLE_EQ (hvx::convertValueByType (69.0, noteToMS, 33.0), 1.0 / 440.0);
    EXPECT_DOUBLE_EQ (at120 (69.0, noteNameToMidiNote), 1.0 / 440.0);
    EXPECT_NEAR (at120 (81.0, noteNameToMidiNote), 1.0 / 880.0, 1.0e-9);
    EXPECT_DOUBLE_EQ (at120 (440.0, hz), 1.0 / 440.0);
    EXPECT_EQ (at120 (0.0, hz), std::numeric_limits<double>::infinity());
    EXPECT_EQ (at120 (0.25, ConverterTypeIds::time), 0.25);
    EXPECT_EQ (at120 (0.25, timeInverted), 0.25);
    EXPECT_EQ (at120 (0.25, juce::Identifier ("Percent")), 0.25);

    EXPECT_EQ (at120 (15.0, syncRate), 0.5);
    EXPECT_EQ (at120 (0.5, syncRate), hvx::tempoSyncSeconds (1, 120.0)); // half away from zero
    EXPECT_EQ (at120 (31.0, syncRate), -1.0);
    // An inverted type counts from the long end: 0 reads entry 30, which is 128 beats or 64 s, and
    // 30 reads entry 0.
    EXPECT_EQ (at120 (0.0, syncRateInverted), 64.0);
    EXPECT_EQ (at120 (30.0, syncRateInverted), 0.015625);

    // The zero-start list keeps 0 for "no length" and rounds halves to even.
    EXPECT_EQ (at120 (0.0, syncRateZeroStart), 0.0);
    EXPECT_EQ (at120 (1.0, syncRateZeroStart), hvx::tempoSyncSeconds (0, 120.0));
    EXPECT_EQ (at120 (0.5, syncRateZeroStart), 0.0);
    // Both 1.5 and 2.5 round to 2, and position 2 is entry 1 because the leading zero shifts the
    // list by one.
    EXPECT_EQ (at120 (1.5, syncRateZeroStart), hvx::tempoSyncSeconds (1, 120.0));
    EXPECT_EQ (at120 (2.5, syncRateZeroStart), hvx::tempoSyncSeconds (1, 120.0));
    EXPECT_EQ (at120 (31.0, syncRateZeroStart), 64.0);
    EXPECT_EQ (at120 (32.0, syncRateZeroStart), -1.0);

    EXPECT_EQ (at120 (5.0, syncRateWhole), 0.5);
    EXPECT_EQ (at120 (15.0, syncRateWholeInverted), 0.015625);
    EXPECT_DOUBLE_EQ (at120 (7.0, syncRateTriplet), 2.0 / 1.5);
    EXPECT_DOUBLE_EQ (at120 (0.0, syncRateTripletInverted), 2.0 / 1.5);
    EXPECT_EQ (at120 (7.0, syncRateDotted), 3.0);
    EXPECT_EQ (at120 (0.0, syncRateDottedInverted), 3.0);
    EXPECT_EQ (at120 (8.0, syncRateDotted), -1.0);
    // Converting this value straight to a 32-bit int would be undefined behaviour, yet the answer
    // must be the usual -1.
    EXPECT_EQ (at120 (1.0e12, syncRate), -1.0);
}

TEST (TempoConversions, NearestTempoSyncIndex)
{
    const struct
    {
        float seconds;
        const char* type;
        // Positions follow the type's own numbering: 0.5 s is 15 in the full list, 16 with the
        // leading zero, and 10 in the inverted whole list (15 - 5). A length far past a shorter
        // list's last entry gives the list's size, and 0 when inverted.
        int index;
    } cases[] = {
        { 0.5f, "SyncRate", 15 },
        { 0.5f, "SyncRateInverted", 15 },
        { 0.5f, "SyncRateZeroStart", 16 },
        { 0.6f, "SyncRate", 16 }, // entries 15 and 16 are 0.5 s and 0.6667 s
        { 0.55f, "SyncRate", 15 },
        { 2.5f, "SyncRate", 22 },   // halfway between 2 s and 3 s goes to the longer
        { 100.0f, "SyncRate", 29 }, // the 128-beat entry is never a result
        { 100.0f, "SyncRateZeroStart", 30 },
        { 100.0f, "SyncRateInverted", 1 },
        { 100.0f, "SyncRateWhole", 16 },
        { 100.0f, "SyncRateWholeInverted", 0 },
        { 0.001f, "SyncRate", 0 },
        { 0.001f, "SyncRateZeroStart", 0 }, // nearer to 0 s than to 0.015625 s
        { 0.01f, "SyncRate", 0 },
        { 0.01f, "SyncRateZeroStart", 1 },
        { 0.001f, "SyncRateInverted", 30 },
        { 0.5f, "SyncRateWhole", 5 },
        { 0.5f, "SyncRateWholeInverted", 10 },
        { 1.0f / 3.0f, "SyncRateTriplet", 5 }, // 1 beat as a triplet: 2/3 of 0.5 s
        { 1.0f / 3.0f, "SyncRateTripletInverted", 2 },
        { 50.0f, "SyncRateTriplet", 8 },
        { 50.0f, "SyncRateTripletInverted", 0 },
        { 0.75f, "SyncRateDotted", 5 },
        { 0.75f, "SyncRateDottedInverted", 2 },
        { 3.0f, "SyncRateDotted", 7 },
        { 50.0f, "SyncRateDotted", 8 },
        { 50.0f, "SyncRateDottedInverted", 0 },
        { std::numeric_limits<float>::quiet_NaN(), "SyncRate", 29 },
        { 0.5f, "syncrate", 0 }, // names are case-sensitive
        { 0.5f, "Time", 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (hvx::nearestTempoSyncIndex (c.seconds, c.type, 120.0f), c.index) << c.seconds << " s as " << c.type;

    // Every entry of the full list is found exactly at its own length, at any tempo.
    for (const auto tempo : { 60.0f, 97.3f, 174.0f })
        for (int i = 0; i < 30; ++i)
            EXPECT_EQ (hvx::nearestTempoSyncIndex ((float) hvx::tempoSyncSeconds (i, tempo), "SyncRate", tempo), i);
}

TEST (TempoConversions, RateLikeTypes)
{
    using namespace ConverterTypeIds;

    // The time identifier is written in full because the bare name could also mean the C library's
    // function.
    for (const auto& type : { hz, ConverterTypeIds::time, noteNameToMidiNote, syncRate, syncRateWhole, syncRateDotted,
                              syncRateTriplet, syncRateInverted, syncRateZeroStart, juce::Identifier ("SyncRateZeroStartFree"),
                              syncRateWholeInverted, syncRateDottedInverted, syncRateTripletInverted })
        EXPECT_TRUE (hvx::isRateLikeMappingType (type)) << type.toString();

    // Giving seconds in convertValueByType does not make a type rate-like: timeInverted and
    // noteToMS do that too, yet answer false, as does an empty identifier.
    for (const auto& type : { timeInverted, noteToMS, juce::Identifier ("Percent"), juce::Identifier ("Decibel"), juce::Identifier() })
        EXPECT_FALSE (hvx::isRateLikeMappingType (type)) << type.toString();
}
