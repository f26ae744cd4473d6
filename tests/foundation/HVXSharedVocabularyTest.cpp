/*
 * Pins the shared names, numbers and tables that other code looks things up by. Most tests walk a
 * table of expected pairs and then check the size of the real table, so an added entry is noticed
 * as well as a changed one. Lookups outside a table are checked too, since callers get -1 or an
 * empty string there. The note pattern is tried directly and once after upper-casing, the way its
 * parser uses it.
 */
#include "foundation/HVXSharedVocabulary.h"

#include <gtest/gtest.h>

TEST (SharedVocabulary, NodeIdsAndUnknownNames)
{
    const struct
    {
        const char* name;
        int id;
    } cases[] = {
        { "AudioInputNode", 1 },
        { "MidiInputNode", 2 },
        { "HVXVarnelFilterNode_Main", 3 },
        { "AudioOutputNode", 4 },
        { "MidiOutputNode", 5 },
        { "audioinputnode", -1 }, // names are matched exactly
        { "HVXVarnelFilterNode", -1 },
        { "", -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (GraphNodeTypes::nodeIdFromName (c.name), c.id) << c.name;

    // Five names were found above, so a size of five leaves no entry unchecked.
    EXPECT_EQ (GraphNodeTypes::nodeIds.size(), 5u);
}

TEST (SharedVocabulary, ChannelNamesRoundTrip)
{
    // The two audio channels have different names per direction, while channel 4096, which JUCE's
    // processor graph uses for MIDI, has the same name in both.
    const struct
    {
        int channel;
        const char* output;
        const char* input;
    } cases[] = {
        { 0, "AudioOut0", "AudioIn0" },
        { 1, "AudioOut1", "AudioIn1" },
        { 4096, "MidiChannelIndex", "MidiChannelIndex" },
    };

    using namespace GraphConnectionKeys;

    for (const auto& c : cases)
    {
        // The name and index tables are separate maps, so both ways are checked; at throws on a
        // missing key, which fails the test.
        EXPECT_EQ (outputChannelNames.at (c.channel), c.output);
        EXPECT_EQ (inputChannelNames.at (c.channel), c.input);
        EXPECT_EQ (outputChannelIndices.at (c.output), c.channel);
        EXPECT_EQ (inputChannelIndices.at (c.input), c.channel);
    }

    EXPECT_EQ (outputChannelNames.size(), 3u);
    EXPECT_EQ (inputChannelNames.size(), 3u);
    EXPECT_EQ (outputChannelIndices.size(), 3u);
    EXPECT_EQ (inputChannelIndices.size(), 3u);
    // Input names must not resolve as outputs. Here count is used because at would throw for the
    // missing key.
    EXPECT_EQ (outputChannelIndices.count ("AudioIn0"), 0u);
}

TEST (SharedVocabulary, IndexTablesReadEmptyOutsideTheirRange)
{
    // Valid indices run from 0 to 10. Reading 11 or -1 is allowed on a juce::StringArray and gives
    // an empty string.
    ASSERT_EQ (FilterNodeParameterIds.size(), 11);
    EXPECT_EQ (FilterNodeParameterIds[0], "HVXVarnelFilterNode_Main_InputGain");
    EXPECT_EQ (FilterNodeParameterIds[3], "HVXVarnelFilterNode_Main_Cutoff");
    EXPECT_EQ (FilterNodeParameterIds[10], "HVXVarnelFilterNode_Main_MorphFollow");
    EXPECT_EQ (FilterNodeParameterIds[11], juce::String());
    EXPECT_EQ (FilterNodeParameterIds[-1], juce::String());

    for (const auto& id : FilterNodeParameterIds)
        EXPECT_TRUE (id.startsWith ("HVXVarnelFilterNode_Main_")) << id;

    EXPECT_EQ (NodeTypeNames[0], "HVXVarnelFilterNode");
    EXPECT_EQ (NodeTypeNames[1], juce::String());

    const juce::StringArray sections { "Node_Properties", "Processor_Group_States", "Processor_Group_Bank_States",
                                       "Parameters", "Global_Properties", "Connections" };
    // The whole array is compared, so the order of the sections is fixed along with their names.
    EXPECT_EQ (StateSectionNames, sections);
    EXPECT_EQ (StateSectionNames[6], juce::String());

    ASSERT_EQ (CommonNodePropertyIds.size(), 2u);
    EXPECT_EQ (CommonNodePropertyIds[0].toString(), "Bypassed");
    EXPECT_EQ (CommonNodePropertyIds[1].toString(), "SubPresetName");
}

TEST (SharedVocabulary, DefaultFilterModeIsMorph24)
{
    EXPECT_EQ (NodePropertyDefaults::filterMode, 18);
}

TEST (SharedVocabulary, NotePatternAcceptsOnlyUpperCaseNotesWithOneDigitOctave)
{
    const struct
    {
        const char* text;
        bool accepted;
    } cases[] = {
        { "C4", true },
        { "D#4", true },
        { "DB-1", true },
        { "G+9", true },
        { "A0", true },
        { "H4", false },  // no such letter
        { "C", false },   // no octave
        { "C10", false }, // two digits
        { "c4", false },  // the parser upper-cases first; the pattern itself is case-sensitive
        { "Cb4", false },
        { "C##4", false },
        { " C4", false },
        { "C4 ", false },
        { "", false },
    };

    // The match must cover the whole text, which is why " C4" and "C4 " fail although they contain
    // a note; a search in their place would accept both.
    for (const auto& c : cases)
        EXPECT_EQ (std::regex_match (c.text, NoteNamePatterns::noteWithOctave), c.accepted) << c.text;

    // A std::cmatch keeps pointers into the matched text, so it may only be read while that text
    // lives; a string literal always does.
    std::cmatch groups;
    ASSERT_TRUE (std::regex_match ("DB-1", groups, NoteNamePatterns::noteWithOctave));
    EXPECT_EQ (groups[1].str(), "D");
    // In upper case the flat sign is the letter B, so "DB-1" splits into the note D, the
    // accidental B and the octave -1.
    EXPECT_EQ (groups[2].str(), "B");
    EXPECT_EQ (groups[3].str(), "-1");

    // Through the parser, which upper-cases its input, c4 and Cb4 are accepted.
    EXPECT_TRUE (std::regex_match (juce::String ("Cb4").toUpperCase().toStdString(), NoteNamePatterns::noteWithOctave));
}

TEST (SharedVocabulary, SymbolsAreTheirCodePoints)
{
    const struct
    {
        // Refers to the shared symbol itself, so each row reads the real constant and makes no
        // copy of it.
        const juce::String& symbol;
        juce::juce_wchar codePoint;
    } cases[] = {
        { HVXSymbols::bullet, 0x2022 },
        { HVXSymbols::emDash, 0x2014 },
        { HVXSymbols::sun, 0x2600 },
        { HVXSymbols::caution, 0xe131 },
        { HVXSymbols::star, 0x2605 },
        { HVXSymbols::heart, 0x2665 },
        { HVXSymbols::degree, 0xb0 },
        { HVXSymbols::multiply, 0xd7 },
        { HVXSymbols::infinity, 0x221e },
        { HVXSymbols::plusMinus, 0xb1 },
        { HVXSymbols::leftArrow, 0x2190 },
        { HVXSymbols::upArrow, 0x2191 },
        { HVXSymbols::rightArrow, 0x2192 },
        { HVXSymbols::downArrow, 0x2193 },
        { HVXSymbols::upRightArrow, 0x2197 },
        { HVXSymbols::longRightArrow, 0x27f6 },
        { HVXSymbols::longLeftArrow, 0x27f5 },
        { HVXSymbols::leftRightArrow, 0x2194 },
        { HVXSymbols::longLeftRightArrow, 0x27f7 },
        { HVXSymbols::upDownArrow, 0x2195 },
        { HVXSymbols::sharp, 0x266f },
        { HVXSymbols::doubleSharp, 0x1d12a },
        { HVXSymbols::flat, 0x266d },
        { HVXSymbols::doubleFlat, 0x1d12b },
    };

    for (const auto& c : cases)
    {
        // The length counts characters and not bytes: 0x1d12a takes four bytes in UTF-8 but must
        // measure 1. A symbol decoded byte by byte would come out longer.
        EXPECT_EQ (c.symbol.length(), 1) << std::hex << (int) c.codePoint;
        EXPECT_EQ ((int) c.symbol[0], (int) c.codePoint);
    }

    EXPECT_EQ (HVXSymbols::indent, "   ");
}

TEST (SharedVocabulary, IdentifiersAndKeepList)
{
    // Identifiers are compared by their pooled text: one built elsewhere from the same text is equal.
    EXPECT_EQ (juce::Identifier ("SyncRateDottedInverted"), ConverterTypeIds::syncRateDottedInverted);
    EXPECT_EQ (juce::Identifier ("FilterMode"), NodePropertyIds::filterMode);

    // The keep list holds 30 spellings, no two equal when case is ignored.
    EXPECT_EQ (textCaseKeepList.size(), 30);
    // Starting j behind i compares each pair once and no entry with itself, 435 pairs for 30
    // entries. Two spellings differing only in case would leave it open which one a word such as
    // "eq" should get.
    for (int i = 0; i < textCaseKeepList.size(); ++i)
        for (int j = i + 1; j < textCaseKeepList.size(); ++j)
            EXPECT_FALSE (textCaseKeepList[i].equalsIgnoreCase (textCaseKeepList[j])) << textCaseKeepList[i];
}
