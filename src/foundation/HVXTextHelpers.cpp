/*
 * Rewrites the letter case of display texts, turns accidentals into ASCII and holds the web links.
 * Both case functions lower the whole text first, then build the result character by character,
 * raising chosen letters. Keep-list spellings go in after that, so the capitals they carry are not
 * overwritten.
 */
#include "foundation/HVXTextHelpers.h"

#include "foundation/HVXSharedVocabulary.h"

namespace hvx
{
const juce::String makerWebSiteAddress { "https://www.halvane.com" };
// Globals in one source file are initialised from top to bottom, so the address must stay defined
// before the two links built from it.
const juce::URL supportPageUrl { makerWebSiteAddress + "/support" };
const juce::URL accountProductsPageUrl { makerWebSiteAddress + "/account/products" };

namespace
{
bool isAsciiWhitespace (juce::juce_wchar c) noexcept { return c == ' ' || (c >= 9 && c <= 13); }
bool isAsciiLetter (juce::juce_wchar c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }

bool isAsciiPunctuation (juce::juce_wchar c) noexcept
{
    return c > ' ' && c < 127 && ! isAsciiLetter (c) && ! isAsciiDigit (c);
}

juce::juce_wchar toAsciiUpper (juce::juce_wchar c) noexcept
{
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

// Splits at every U+0020 (so runs of spaces give empty words and the spacing survives), replaces
// each word equal to a keep-list word, ignoring case, by that word, and joins with single spaces.
juce::String restoreKeepListSpellings (const juce::String& text)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8());

    for (int start = 0;;)
    {
        const auto space = text.indexOfChar (start, ' ');
        // Without a further space the word runs to the end of the text. Empty text still makes one
        // pass, with an empty word.
        const auto word = text.substring (start, space < 0 ? text.length() : space);

        const auto keptIndex = textCaseKeepList.indexOf (word, true);
        result << (keptIndex >= 0 ? textCaseKeepList[keptIndex] : word);

        if (space < 0)
            return result;

        result << ' ';
        start = space + 1;
    }
}
} // namespace

juce::String toTitleCase (const juce::String& text, bool useKeepList, bool trim)
{
    auto lower = text.toLowerCase();

    if (trim)
        lower = lower.trim();

    juce::String s;
    s.preallocateBytes (lower.getNumBytesAsUTF8());
    // Starts true so that the first letter takes a capital without a separator before it.
    auto capitalise = true;

    for (auto p = lower.getCharPointer(); ! p.isEmpty();)
    {
        auto c = p.getAndAdvance();

        // A separator is copied unchanged and arms the next character: "low-cut" becomes
        // "Low-Cut".
        if (isAsciiWhitespace (c) || isAsciiPunctuation (c))
        {
            capitalise = true;
        }
        else if (capitalise)
        {
            // A digit also uses up the flag, though it has no upper case, so "2nd" stays "2nd".
            c = toAsciiUpper (c);
            capitalise = false;
        }

        s += c;
    }

    if (useKeepList)
    {
        if (trim)
            s = s.trim();

        s = restoreKeepListSpellings (s);
    }

    return trim ? s.trim() : s;
}

juce::String toSentenceCase (const juce::String& text, bool useKeepList)
{
    const auto lower = text.toLowerCase().trim();

    if (lower.isEmpty())
        return {};

    juce::String s;
    s.preallocateBytes (lower.getNumBytesAsUTF8());
    auto capitalised = false;

    for (auto p = lower.getCharPointer(); ! p.isEmpty();)
    {
        auto c = p.getAndAdvance();

        // Unlike in title case, digits and other characters are passed over until an ASCII letter
        // comes: "8 bands" becomes "8 Bands".
        if (! capitalised && isAsciiLetter (c))
        {
            c = toAsciiUpper (c);
            capitalised = true;
        }

        s += c;
    }

    if (useKeepList)
        s = restoreKeepListSpellings (s.trim());

    return s.trim();
}

juce::String transformTextCase (const juce::String& text, int mode)
{
    switch (mode)
    {
        case 1: return text.toLowerCase();
        case 2: return text.toUpperCase();
        case 3: return toTitleCase (text, false, true);
        case 4: return toTitleCase (text, true, true);
        case 5: return toSentenceCase (text, false);
        case 6: return toSentenceCase (text, true);
        default: return text;
    }
}

juce::String toAsciiAccidentals (const juce::String& text)
{
    // Each replacement works on the result of the one before. The ASCII results contain no
    // accidental symbol, so no later step can change them again.
    return text.replace (HVXSymbols::sharp, "#")
        .replace (HVXSymbols::flat, "b")
        .replace (HVXSymbols::doubleSharp, "##")
        .replace (HVXSymbols::doubleFlat, "bb");
}
} // namespace hvx
