#include "params/HVXTempoConversions.h"

#include "foundation/HVXPitch.h"
#include "foundation/HVXSharedVocabulary.h"

#include <cmath>

namespace hvx
{
namespace
{
double beatSeconds (double tempo) noexcept
{
    // Written so that a tempo that is not a number also counts as 1 beat per minute.
    return 60.0 / (tempo >= 1.0 ? tempo : 1.0);
}

// Each length is computed exactly as written, so that the same tempo always gives bit-identical
// lengths, whichever list they are read from.
double fullListEntry (int index, double b) noexcept
{
    switch (index)
    {
        case 0: return b * 0.03125;
        case 1: return b * 0.0625 / 1.5;
        case 2: return b * 0.03125 * 1.5;
        case 3: return b * 0.0625;
        case 4: return b * 0.125 / 1.5;
        case 5: return b * 0.0625 * 1.5;
        case 6: return b * 0.125;
        case 7: return b * 0.25 / 1.5;
        case 8: return b * 0.125 * 1.5;
        case 9: return b * 0.25;
        case 10: return b * 0.5 / 1.5;
        case 11: return b * 0.25 * 1.5;
        case 12: return b * 0.5;
        case 13: return b / 1.5;
        case 14: return b * 0.5 * 1.5;
        case 15: return b;
        case 16: return (b + b) / 1.5;
        case 17: return b * 1.5;
        case 18: return b + b;
        case 19: return b * 4.0 / 1.5;
        case 20: return (b + b) * 1.5;
        case 21: return b * 4.0;
        case 22: return b * 6.0;
        case 23: return b * 8.0;
        case 24: return b * 12.0;
        case 25: return b * 16.0;
        case 26: return b * 24.0;
        case 27: return b * 32.0;
        case 28: return b * 48.0;
        case 29: return b * 64.0;
        case 30: return b * 128.0;
        default: return -1.0;
    }
}

constexpr double wholeBeats[] { 0.03125, 0.0625, 0.125, 0.25, 0.5, 1.0, 2.0, 4.0,
                                8.0, 12.0, 16.0, 24.0, 32.0, 48.0, 64.0, 128.0 };

double listEntry (TempoSyncList list, int index, double b) noexcept
{
    switch (list)
    {
        case TempoSyncList::full:
            return fullListEntry (index, b);

        case TempoSyncList::whole:
            return b * wholeBeats[index];

        case TempoSyncList::triplet:
            return b * wholeBeats[index] / 1.5;

        case TempoSyncList::dotted:
            return index < 7 ? b * wholeBeats[index] * 1.5 : b * 6.0;
    }

    return -1.0;
}

// Rounds half away from zero; values too large for an index give one no list has.
int roundToIndex (double value) noexcept
{
    const auto rounded = std::round (value);
    return std::abs (rounded) < 1.0e6 ? (int) rounded : -1;
}

// Rounds halves to the even neighbour, whatever the floating-point environment's rounding mode.
int roundToIndexHalfEven (double value) noexcept
{
    auto rounded = std::round (value);

    if (std::abs (value - std::trunc (value)) == 0.5)
        rounded = 2.0 * std::round (value / 2.0);

    return std::abs (rounded) < 1.0e6 ? (int) rounded : -1;
}

// The note's octaves from concert pitch are worked out in double precision and rounded once to a
// float, unlike HVXPitch::noteToHz: stored sync periods depend on this order.
double noteToPeriod (double note)
{
    const auto exponent = (float) ((note - HVXPitch::concertPitchNote) / HVXPitch::semitonesPerOctave);
    const auto frequency = (float) HVXPitch::concertPitchHz * std::pow (2.0f, exponent);
    return 1.0 / (double) frequency;
}

// The result of walking a list upward for the entry nearest to a duration.
struct SearchResult
{
    bool pastTheEnd = true;
    int index = 0; // -1 when the duration lies nearer to 0 s than to the first entry
};

SearchResult searchNearest (TempoSyncList list, int numEntries, float duration, float tempo)
{
    const auto b = beatSeconds ((double) tempo);

    for (int k = 0; k < numEntries; ++k)
    {
        const auto entry = (float) listEntry (list, k, b);

        if (duration == entry)
            return { false, k };

        if (entry > duration)
        {
            const auto lower = k == 0 ? 0.0f : (float) listEntry (list, k - 1, b);
            return { false, entry - duration > duration - lower ? k - 1 : k };
        }
    }

    return {};
}

int searchListIndex (TempoSyncList list, int numEntries, float duration, float tempo, int pastTheEndResult)
{
    const auto found = searchNearest (list, numEntries, duration, tempo);

    if (found.pastTheEnd)
        return pastTheEndResult;

    return std::max (found.index, 0);
}
} // namespace

int getTempoSyncListSize (TempoSyncList list) noexcept
{
    switch (list)
    {
        case TempoSyncList::full: return 31;
        case TempoSyncList::whole: return 16;
        // Both scale the first eight of the whole-note lengths.
        case TempoSyncList::triplet:
        case TempoSyncList::dotted: return 8;
    }

    return 0;
}

double tempoSyncSeconds (TempoSyncList list, int index, double tempo, bool reversed) noexcept
{
    const auto size = getTempoSyncListSize (list);

    if (index < 0 || index >= size)
        return -1.0;

    return listEntry (list, reversed ? size - 1 - index : index, beatSeconds (tempo));
}

double tempoSyncSeconds (int index, double tempo) noexcept
{
    return tempoSyncSeconds (TempoSyncList::full, index, tempo);
}

double convertValueByType (double value, const juce::Identifier& type, double tempo)
{
    using namespace ConverterTypeIds;

    if (type == noteToMS || type == noteNameToMidiNote)
        return noteToPeriod (value);

    if (type == hz)
        return 1.0 / value;

    if (type == ConverterTypeIds::time || type == timeInverted)
        return value;

    if (type == syncRate)
        return tempoSyncSeconds (TempoSyncList::full, roundToIndex (value), tempo);

    if (type == syncRateZeroStart)
    {
        // Index 0 means "no length" here, so the list starts at index 1.
        const auto index = roundToIndexHalfEven (value);
        return index == 0 ? 0.0 : tempoSyncSeconds (TempoSyncList::full, index - 1, tempo);
    }

    if (type == syncRateInverted)
        return tempoSyncSeconds (TempoSyncList::full, roundToIndex (value), tempo, true);

    if (type == syncRateWhole || type == syncRateWholeInverted)
        return tempoSyncSeconds (TempoSyncList::whole, roundToIndex (value), tempo, type == syncRateWholeInverted);

    if (type == syncRateTriplet || type == syncRateTripletInverted)
        return tempoSyncSeconds (TempoSyncList::triplet, roundToIndex (value), tempo, type == syncRateTripletInverted);

    if (type == syncRateDotted || type == syncRateDottedInverted)
        return tempoSyncSeconds (TempoSyncList::dotted, roundToIndex (value), tempo, type == syncRateDottedInverted);

    return value;
}

int nearestTempoSyncIndex (float duration, const juce::String& name, float tempo)
{
    using List = TempoSyncList;

    // The longest (128-beat) entry of the full list is never a result.
    if (name == "SyncRate")
        return searchListIndex (List::full, 30, duration, tempo, 29);

    if (name == "SyncRateZeroStart")
    {
        const auto found = searchNearest (List::full, 30, duration, tempo);
        return found.pastTheEnd ? 30 : found.index + 1;
    }

    if (name == "SyncRateInverted")
        return 30 - searchListIndex (List::full, 30, duration, tempo, 29);

    if (name == "SyncRateWhole")
        return searchListIndex (List::whole, 16, duration, tempo, 16);

    if (name == "SyncRateWholeInverted")
        return juce::jlimit (0, 15, 15 - searchListIndex (List::whole, 16, duration, tempo, 16));

    if (name == "SyncRateTriplet")
        return searchListIndex (List::triplet, 8, duration, tempo, 8);

    if (name == "SyncRateTripletInverted")
    {
        const auto index = searchListIndex (List::triplet, 8, duration, tempo, 8);
        return index == 8 ? 0 : 7 - index;
    }

    if (name == "SyncRateDotted")
        return searchListIndex (List::dotted, 8, duration, tempo, 8);

    if (name == "SyncRateDottedInverted")
    {
        const auto index = searchListIndex (List::dotted, 8, duration, tempo, 8);
        return index == 8 ? 0 : 7 - index;
    }

    return 0;
}

bool isRateLikeMappingType (const juce::Identifier& type)
{
    using namespace ConverterTypeIds;

    // A sync type of the modulation sources that no mapping of this product uses, hence not in the
    // shared table of conversion types.
    static const juce::Identifier syncRateZeroStartFree ("SyncRateZeroStartFree");

    return type == hz || type == ConverterTypeIds::time || type == noteNameToMidiNote || type == syncRate || type == syncRateWhole
           || type == syncRateDotted || type == syncRateTriplet || type == syncRateInverted || type == syncRateZeroStart
           || type == syncRateZeroStartFree || type == syncRateWholeInverted || type == syncRateDottedInverted
           || type == syncRateTripletInverted;
}
} // namespace hvx
