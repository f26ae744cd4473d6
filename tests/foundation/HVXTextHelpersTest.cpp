/*
 * Checks the functions that change the case of labels, the web addresses and the replacement of
 * musical signs by ASCII. The case functions differ in which words get a capital, whether
 * keep-list words such as EQ and dB get their fixed spelling, and whether outer spaces are
 * removed; transformTextCase picks a combination by number.
 */
#include "foundation/HVXTextHelpers.h"

#include <gtest/gtest.h>

namespace
{
// The plain constructor of juce::String expects ASCII, so text with accents or musical signs has
// to be decoded explicitly.
juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

TEST (TextHelpers, TitleCase)
{
    const struct
    {
        juce::String text;
        bool keepList, trim;
        juce::String expected;
    } cases[] = {
        { "low-pass FILTER", false, true, "Low-Pass Filter" },
        { "it's", false, true, "It'S" },       // the apostrophe is punctuation
        { "3d view", false, true, "3d View" }, // the digit takes the capital
        { "eq gain db", true, true, "EQ Gain dB" },
        { "hpf cutoff (hz)", true, true, "HPF Cutoff (Hz)" }, // "(hz)" is no keep-list word
        { "eq gain db", false, true, "Eq Gain Db" },
        { "  two  spaces  ", false, true, "Two  Spaces" },
        { "  two  spaces  ", false, false, "  Two  Spaces  " },
        { "  lfo  rate ", true, false, "  LFO  Rate " }, // keep list without trimming
        { "  lfo  rate ", true, true, "LFO  Rate" },
        { "\tmidi\nlearn", true, true, "Midi\nLearn" },                                    // the keep list splits at spaces only
        { utf8 ("\xc3\xa9t\xc3\xa9 mode"), false, true, utf8 ("\xc3\xa9t\xc3\xa9 Mode") }, // accented first letter stays, and the next
        { utf8 ("caf\xc3\xa9 bar"), false, true, utf8 ("Caf\xc3\xa9 Bar") },
        { "", true, true, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (hvx::toTitleCase (c.text, c.keepList, c.trim), c.expected) << c.text;
}

TEST (TextHelpers, SentenceCase)
{
    // One literal is split because a hex escape takes in every hex digit after it: with "cho"
    // directly behind \xa9, the c would become part of the escape.
    const struct
    {
        juce::String text;
        bool keepList;
        juce::String expected;
    } cases[] = {
        { "3 band eq", false, "3 Band eq" },
        { "3 band eq", true, "3 Band EQ" },
        { "   ", true, "" },
        { "  SHOW MIDI  ", true, "Show MIDI" },
        { "(beta) FEATURE", false, "(Beta) feature" },
        { utf8 ("\xc3\xa9"
                "cho lfo"),
          true, utf8 ("\xc3\xa9"
                      "Cho LFO") }, // the first ASCII letter takes the capital
    };

    for (const auto& c : cases)
        EXPECT_EQ (hvx::toSentenceCase (c.text, c.keepList), c.expected) << c.text;
}

TEST (TextHelpers, TransformTextCaseModes)
{
    // The outer spaces tell the modes apart: 1 and 2 keep them, 3 to 6 remove them.
    const juce::String text (" hpf Cutoff ");

    // Modes 3 and 5 are title and sentence case without the keep list, 4 and 6 the same with it,
    // so only the latter give "HPF". Numbers outside 1 to 6 return the text unchanged.
    const struct
    {
        int mode;
        juce::String expected;
    } cases[] = {
        { 0, text },
        { 1, " hpf cutoff " },
        { 2, " HPF CUTOFF " },
        { 3, "Hpf Cutoff" },
        { 4, "HPF Cutoff" },
        { 5, "Hpf cutoff" },
        { 6, "HPF cutoff" },
        { 7, text },
        { -1, text },
    };

    for (const auto& c : cases)
        EXPECT_EQ (hvx::transformTextCase (text, c.mode), c.expected) << c.mode;
}

TEST (TextHelpers, WebLinks)
{
    EXPECT_TRUE (hvx::makerWebSiteAddress.startsWith ("https://"));
    // Passing false leaves any query parameters out of the text.
    EXPECT_EQ (hvx::supportPageUrl.toString (false), hvx::makerWebSiteAddress + "/support");
    EXPECT_EQ (hvx::accountProductsPageUrl.toString (false), hvx::makerWebSiteAddress + "/account/products");
}
} // namespace

TEST (TextHelpers, AsciiAccidentals)
{
    // A double sign is one character but becomes two in the result, so the text may grow. Plain #
    // and b are left alone.
    const struct
    {
        juce::String text, expected;
    } cases[] = {
        { utf8 ("C\xe2\x99\xaf"), "C#" }, // U+266F
        { utf8 ("B\xe2\x99\xad"
                "3"),
          "Bb3" },                                                                      // U+266D
        { utf8 ("B\xf0\x9d\x84\xab"), "Bbb" },                                          // U+1D12B
        { utf8 ("F\xf0\x9d\x84\xaa / G\xe2\x99\xad"), "F## / Gb" },                     // U+1D12A and a flat
        { utf8 ("Caf\xc3\xa9 #b \xe2\x99\xae"), utf8 ("Caf\xc3\xa9 #b \xe2\x99\xae") }, // the natural sign stays
        { "", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (hvx::toAsciiAccidentals (c.text), c.expected) << c.text;
}
