#pragma once

#include <juce_core/juce_core.h>

// Letter-case helpers for display texts (property labels, the sub-preset menu and browser, the
// preset bar, the settings menu) and the two fixed links to the maker's web site.
//
// The per-character steps classify characters as ASCII only: whitespace is codes 9 to 13 and 32,
// punctuation the printable ASCII characters other than letters, digits and space, and only a to z
// are upper-cased. Any other character (an accented letter, say) is left as it is and counts as a
// letter that takes the capital, so the letter after it stays lower case. Lower-casing, trimming
// and the keep-list comparison are JUCE's, which work on all of Unicode.
namespace hvx
{
// Mode 1 lower case, 2 upper case, 3 and 4 title case without and with the keep list, 5 and 6
// sentence case without and with the keep list (3 to 6 trimmed); any other mode: unchanged.
juce::String transformTextCase (const juce::String& text, int mode);

// The text in lower case with the first letter and every letter after whitespace or punctuation
// upper-cased. With useKeepList, space-separated words equal to a keep-list word (case ignored)
// take its spelling; with trim, surrounding whitespace is removed.
juce::String toTitleCase (const juce::String& text, bool useKeepList, bool trim);

// The text in lower case and trimmed, with its first ASCII letter upper-cased; with useKeepList,
// words restored as in toTitleCase.
juce::String toSentenceCase (const juce::String& text, bool useKeepList);

// The text with the musical accidentals in ASCII, for texts meant for parsing or for hosts: "♯"
// becomes "#", "♭" "b", "𝄪" "##" and "𝄫" "bb"; every other character is kept. It lives here rather
// than with the drawing helpers because parameter text conversion needs it as much as the labels.
juce::String toAsciiAccidentals (const juce::String& text);

// The base address of the maker's web site, which both links start with.
extern const juce::String makerWebSiteAddress;

// Opened in the user's browser by the settings menu's contact-support item.
extern const juce::URL supportPageUrl;

// Opened by the "Download installer" button of the missing-support-directory issue.
extern const juce::URL accountProductsPageUrl;
} // namespace hvx
