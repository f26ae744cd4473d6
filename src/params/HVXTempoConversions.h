#pragma once

#include <juce_core/juce_core.h>

// Conversions between the units a parameter's mappings can use: MIDI notes, frequencies, times and
// tempo-synced note lengths. They let a parameter switch between such mappings and keep what the
// user hears (a 1000 Hz cutoff becomes note 83, not the note at the same knob position).
namespace hvx
{
// The lists of tempo-synced lengths, each in ascending length. `full` holds 31 straight, triplet
// and dotted lengths from 1/32 to 128 beats; `whole` the 16 straight lengths from 1/32 to 128
// beats; `triplet` the first eight straight lengths divided by 1.5; `dotted` the first seven
// multiplied by 1.5, then 6 beats.
enum class TempoSyncList
{
    full,
    whole,
    triplet,
    dotted
};

int getTempoSyncListSize (TempoSyncList list) noexcept;

// The length in seconds of entry `index` of a list at `tempo` beats per minute (a tempo below 1, or
// not a number, counts as 1). With `reversed`, index i names entry size - 1 - i. An index outside
// the list gives -1.
double tempoSyncSeconds (TempoSyncList list, int index, double tempo, bool reversed = false) noexcept;

// Entry `index` of the full list, in seconds; -1 outside 0..30.
double tempoSyncSeconds (int index, double tempo) noexcept;

// A plain value of the given conversion type in seconds: a note or frequency gives its period, a
// sync index its length at `tempo`, a time stays unchanged, as does a value of an unknown type.
double convertValueByType (double value, const juce::Identifier& conversionType, double tempo);

// The index, in the list that the sync type names, of the tempo-synced length nearest to
// `duration` seconds; an equal distance goes to the longer length. Unknown names give 0.
int nearestTempoSyncIndex (float duration, const juce::String& syncTypeName, float tempo);

// Whether values of a conversion type are rates or durations that convert into one another.
bool isRateLikeMappingType (const juce::Identifier& conversionType);
} // namespace hvx
