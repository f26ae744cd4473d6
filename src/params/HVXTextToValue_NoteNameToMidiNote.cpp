/*
 * Translates between MIDI note numbers and note names with an octave. Writing splits the rounded
 * number into a pitch class and an octave; reading normalises the text, matches it against a
 * shared pattern and adds the parts up again. Both rest on the same numbering, in which octave -2
 * starts at note 0.
 */
#include "params/HVXTextToValue_NoteNameToMidiNote.h"

#include "foundation/HVXSharedVocabulary.h"

#include <array>
#include <cmath>
#include <regex>
#include <string>

namespace
{
int pitchClassOfLetter (char letter)
{
    switch (letter)
    {
        case 'C': return 0;
        case 'D': return 2;
        case 'E': return 4;
        case 'F': return 5;
        case 'G': return 7;
        case 'A': return 9;
        case 'B': return 11;
        default: return 0;
    }
}
} // namespace

juce::String HVXTextToValue_NoteNameToMidiNote::valueToText (float value, bool) const
{
    const auto rounded = std::round (value);

    // Negated so that a value that is not a number also gives an empty text.
    if (! (rounded >= 0.0f && rounded <= 127.0f))
        return {};

    const auto note = (int) rounded;
    static const std::array<juce::String, 12> names { "C", "C" + HVXSymbols::sharp, "D", "D" + HVXSymbols::sharp,
                                                      "E", "F", "F" + HVXSymbols::sharp, "G",
                                                      "G" + HVXSymbols::sharp, "A", "A" + HVXSymbols::sharp, "B" };

    return names[(size_t) (note % 12)] + juce::String (note / 12 - 2);
}

juce::String HVXTextToValue_NoteNameToMidiNote::unitName (float) const
{
    return "Midi To Hz";
}

float HVXTextToValue_NoteNameToMidiNote::textToValue (const juce::String& text) const
{
    const auto rangeStart = (float) range.start;

    // The names this converter writes use the sharp sign; reading it (and the flat sign) back as
    // "#" and "b" lets a shown name be typed or pasted back unchanged.
    const auto typed = text.replace (HVXSymbols::sharp, "#")
                           .replace (HVXSymbols::flat, "b")
                           .trim()
                           .toUpperCase()
                           .toStdString();

    std::smatch match;

    if (! std::regex_match (typed, match, NoteNamePatterns::noteWithOctave))
        return rangeStart;

    auto accidental = 0;

    // Upper-casing has turned a flat's "b" into "B", so an accidental other than "#" lowers the
    // note.
    if (match[2].matched)
        accidental = match[2].str() == "#" ? 1 : -1;

    const auto octave = std::stoi (match[3].str());
    // "Eb3" gives 3 * 12 + 4 - 1 + 24 = 63.
    const auto note = octave * 12 + pitchClassOfLetter (match[1].str()[0]) + accidental + 24;

    // The bounds are widened to whole notes: with an end of 100.5, note 101 passes and is clamped
    // to 100.5, while 102 gives the start.
    if (note < std::floor (range.start) || note > std::ceil (range.end))
        return rangeStart;

    return clampToRange ((float) note);
}
