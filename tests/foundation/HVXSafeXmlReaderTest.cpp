/*
 * Feeds the XML reader text, raw UTF-8, files and binary frames, and checks what it turns into an
 * element and what it refuses. A result tests as true when parsing worked and then carries the
 * element; otherwise its refusal text gives the reason, and the tests search it for a phrase to
 * learn which check stopped the input. Limits are given as depth, document bytes and attributes
 * per element, in that order. Each of the three is tried exactly at its value and one step past
 * it, so a boundary that moves by one is noticed.
 */
#include "foundation/HVXSafeXmlReader.h"
#include "support/HostileDocuments.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

using namespace varnel::test;

namespace
{
using Reader = HVXSafeXmlReader;

// The innermost text sits inside the last level, so an element passed there adds one to the depth:
// nested (2, "<b/>") gives "<a><a><b/></a></a>", which is three deep.
juce::String nested (int levels, const juce::String& innermost = {})
{
    return juce::String::repeatedString ("<a>", levels) + innermost + juce::String::repeatedString ("</a>", levels);
}

// The names are numbered so that no attribute repeats and only their count can matter: a count of
// 2 gives <a p0="0" p1="1"/>.
juce::String elementWithAttributes (int count)
{
    juce::String text ("<a");

    for (int i = 0; i < count; ++i)
        text << " p" << i << "=\"" << i << "\"";

    return text + "/>";
}
} // namespace

TEST (HVXSafeXmlReader, RefusesEveryDocumentTypeAndEntityDeclarationBeforeJuceSeesIt)
{
    struct Case
    {
        const char* name;
        juce::String text;
    };

    const Case cases[] = {
        { "nested entities", HostileDocuments::entityExpansionPreset() },
        { "external entity", R"(<?xml version="1.0"?><!DOCTYPE x SYSTEM "/etc/passwd"><x>&ext;</x>)" },
        { "lower-case doctype", "<!doctype x><x/>" },
        { "entity inside the root", R"(<x><!ENTITY a "b"></x>)" },
        { "element declaration", R"(<x><!ELEMENT x ANY></x>)" },
    };

    for (const auto& c : cases)
    {
        const auto result = Reader::parseText (c.text);
        EXPECT_FALSE (result) << c.name;
        EXPECT_TRUE (result.refusal.contains ("document type")) << c.name << ": " << result.refusal;
    }

    // The measured document is the 186-byte one.
    EXPECT_EQ (HostileDocuments::entityExpansionPreset().getNumBytesAsUTF8(), 186u);
}

TEST (HVXSafeXmlReader, RefusesNestingBeyondTheLimitWithoutRecursion)
{
    EXPECT_TRUE (Reader::parseText (nested (Reader::maximumDepth)));
    // 63 levels plus the self-closing element make exactly 64, so an empty element counts as a
    // level like any other.
    EXPECT_TRUE (Reader::parseText (nested (Reader::maximumDepth - 1, "<b/>")));

    // The first depth is one past the limit; the two large ones are deep enough to make a parser
    // that calls itself for each level run out of stack.
    for (const auto levels : { Reader::maximumDepth + 1, 20000, 100000 })
    {
        const auto result = Reader::parseText (nested (levels));
        EXPECT_FALSE (result) << levels;
        EXPECT_TRUE (result.refusal.contains ("deeper than 64")) << result.refusal;
    }

    EXPECT_FALSE (Reader::parseText (nested (Reader::maximumDepth, "<b/>")));

    // Elements closed before the next opens do not add up; a tighter limit is honoured.
    EXPECT_TRUE (Reader::parseText ("<r>" + juce::String::repeatedString ("<a><b/></a>", 5000) + "</r>"));
    // Four levels against a depth limit of 3, with the other two limits far out of reach, so only
    // the depth can cause the refusal.
    EXPECT_FALSE (Reader::parseText (nested (4), { 3, Reader::maximumDocumentBytes, 10 }));
}

TEST (HVXSafeXmlReader, MarkupInsideCommentsQuotesAndCdataIsNotCounted)
{
    const auto text = "<?xml version=\"1.0\"?><!-- <!DOCTYPE x> <a><a><a> --><r note=\"<!DOCTYPE y> <a><a> />\" other='>'>"
                      "<![CDATA[<!ENTITY z \"z\"><a><a><a>]]><!-- <?pi <a><a> ?> --><c/></r>";
    // The limits leave no room for miscounting: the real depth is 2 (r and c) and r has two
    // attributes. Counting any of the tags inside the comments, quotes or CDATA would pass the
    // depth of 2.
    const auto result = Reader::parseText (text, { 2, Reader::maximumDocumentBytes, 4 });

    ASSERT_TRUE (result) << result.refusal;
    EXPECT_EQ (result.element->getStringAttribute ("note"), "<!DOCTYPE y> <a><a> />");
    EXPECT_NE (result.element->getChildByName ("c"), nullptr);

    // Inside an element JUCE 7.0.5 loops for ever on a processing instruction followed by text.
    EXPECT_TRUE (Reader::parseText ("<r><?pi?>text</r>").refusal.contains ("processing instruction"));
    EXPECT_TRUE (Reader::parseText ("<r <?pi?> a=\"1\"/>").refusal.contains ("processing instruction"));
}

TEST (HVXSafeXmlReader, RefusesMoreAttributesThanTheLimitOnOneElement)
{
    EXPECT_TRUE (Reader::parseText (elementWithAttributes (Reader::maximumAttributesPerElement)));

    const auto result = Reader::parseText (elementWithAttributes (Reader::maximumAttributesPerElement + 1));
    EXPECT_FALSE (result);
    EXPECT_TRUE (result.refusal.contains ("attributes")) << result.refusal;
}

TEST_F (TempDataRootTest, SafeXmlReaderRefusesOversizeDocumentsAndReadsFilesOnlyUpToTheLimit)
{
    const Reader::Limits small { Reader::maximumDepth, 100, Reader::maximumAttributesPerElement };
    // The markup around the value takes 9 bytes, 6 before it and 3 after, so 91 letters bring the
    // document to exactly 100.
    const auto fits = "<r a=\"" + juce::String::repeatedString ("x", 100 - 9) + "\"/>";
    ASSERT_EQ (fits.getNumBytesAsUTF8(), 100u);

    EXPECT_TRUE (Reader::parseText (fits, small));
    // A trailing space changes nothing in the XML but makes 101 bytes, so the size is judged on
    // the whole text and not on the element.
    EXPECT_FALSE (Reader::parseText (fits + " ", small));
    EXPECT_TRUE (Reader::parseText (fits + " ", small).refusal.contains ("larger than 100 bytes"));

    const auto file = dataRoot().getChildFile ("doc.xml");
    ASSERT_TRUE (file.replaceWithText (fits));
    EXPECT_TRUE (Reader::parseFile (file, small));
    // The same file now holds 1,000,100 bytes and is still well-formed, which leaves its size as
    // the only reason to refuse it.
    ASSERT_TRUE (file.appendText (juce::String::repeatedString (" ", 1000000)));
    EXPECT_TRUE (Reader::parseFile (file, small).refusal.contains ("larger than"));

    EXPECT_TRUE (Reader::parseFile (dataRoot().getChildFile ("missing.xml")).refusal.contains ("cannot be opened"));
    EXPECT_TRUE (Reader::parseText ("").refusal.contains ("empty"));
    EXPECT_TRUE (Reader::parseText ("not xml <").refusal.contains ("not well-formed"));

    // Malformed UTF-8 would make JUCE's string functions run past their buffers.
    const char malformed[] = "<r VERSION=\"1.\xf8\x80\"/>";
    // The size leaves out the literal's closing zero, which is not part of the document. The byte
    // 0xf8 cannot start a character in UTF-8.
    EXPECT_TRUE (Reader::parseUtf8 (malformed, sizeof (malformed) - 1).refusal.contains ("UTF-8"));
}

TEST (HVXSafeXmlReader, ReadsTheHostsBinaryFrameLikeJuceDoesAndRefusesBrokenFrames)
{
    juce::XmlElement root ("VarnelFilter");
    root.createNewChildElement ("Meta")->setAttribute ("VERSION", "1.4.0");
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (root, chunk);

    const auto parsed = Reader::parseBinaryFrame (chunk.getData(), chunk.getSize());
    ASSERT_TRUE (parsed) << parsed.refusal;
    EXPECT_TRUE (parsed.element->isEquivalentTo (&root, false));

    // A length larger than the data reads only the bytes present.
    auto longer = chunk;
    // Bytes 0 to 3 of the frame are the marker and 4 to 7 the length, lowest byte first. Raising
    // the lowest to 127 claims more text than this short document has.
    longer[4] = (char) 0x7f;
    EXPECT_TRUE (Reader::parseBinaryFrame (longer.getData(), longer.getSize()));

    auto wrongMagic = chunk;
    wrongMagic[0] = 'X';
    EXPECT_TRUE (Reader::parseBinaryFrame (wrongMagic.getData(), wrongMagic.getSize()).refusal.contains ("marker"));

    auto zeroLength = chunk;
    for (int i = 4; i < 8; ++i)
        zeroLength[(size_t) i] = 0;
    EXPECT_TRUE (Reader::parseBinaryFrame (zeroLength.getData(), zeroLength.getSize()).refusal.contains ("zero"));

    // Eight bytes hold the marker and the length but no text at all.
    EXPECT_FALSE (Reader::parseBinaryFrame (chunk.getData(), 8));
    EXPECT_FALSE (Reader::parseBinaryFrame (nullptr, 100));

    const auto entityState = HostileDocuments::inBinaryFrame (HostileDocuments::entityExpansionPreset());
    // Text taken out of a frame meets the same document type check as plain text.
    EXPECT_TRUE (Reader::parseBinaryFrame (entityState.getData(), entityState.getSize()).refusal.contains ("document type"));
}

TEST (HVXSafeXmlReader, TurnsADocumentIntoATreeWithoutItsTextElements)
{
    const auto parsed = Reader::parseText (R"(<r a="1">text<c b="2">more</c><d/></r>)");
    ASSERT_TRUE (parsed);

    const auto tree = Reader::toValueTree (*parsed.element);
    EXPECT_EQ (tree.getType().toString(), "r");
    EXPECT_EQ (tree["a"].toString(), "1");
    ASSERT_EQ (tree.getNumChildren(), 2);
    EXPECT_EQ (tree.getChild (0)["b"].toString(), "2");
    // The text "more" was the only content of c, so nothing is left below it; r likewise keeps two
    // children out of three.
    EXPECT_EQ (tree.getChild (0).getNumChildren(), 0);
    EXPECT_EQ (tree.getChild (1).getType().toString(), "d");
}
