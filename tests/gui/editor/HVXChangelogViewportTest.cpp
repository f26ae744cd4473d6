/*
 * Checks how the release notes in an update card get from file to screen: first the separate
 * steps, then the whole viewport with files below the updates folder. Reading is limited in size
 * and refuses text that is not UTF-8, building turns the text into runs of heading and body font,
 * and the viewport wraps these to its first width and keeps them. Hiding and showing a viewport
 * gives it another chance to find notes that were missing.
 */
#include "foundation/HVXDataFolders.h"
#include "gui/editor/HVXChangelogViewport.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"
#include "support/ComponentRenderer.h"
#include "support/FakeProcessorInterface.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
// Each run of the text as "<height>:<text>" (neighbouring lines in one font form one run), so
// that a test sees which lines are headings and where the blank lines fall.
juce::StringArray runs (const juce::AttributedString& text)
{
    juce::StringArray result;
    for (int i = 0; i < text.getNumAttributes(); ++i)
    {
        const auto& attribute = text.getAttribute (i);
        // Heights are written in tenths, so 10.5 reads 105 and two fonts less than a pixel apart
        // still differ.
        result.add (juce::String (juce::roundToInt (attribute.font.getHeight() * 10.0f))
                    + ":" + text.getText().substring (attribute.range.getStart(), attribute.range.getEnd()));
    }
    return result;
}

// A heading needs a full stop and, once the spaces around it are trimmed, nothing but digits and
// stops: 2024 fails for want of a stop, while three stops pass without a digit.
TEST (ChangelogText, HeadingsAreLinesOfDigitsAndFullStops)
{
    const struct
    {
        const char* line;
        bool heading;
    } cases[] = {
        { "1.4.0", true },
        { "  1.3  ", true },
        { "...", true },
        { "1.", true },
        { "v1.4.0", false },
        { "Version 1.4", false },
        { "1.4 fixes", false },
        { "2024", false },
        { "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (HVXChangelogViewport::isVersionHeading (c.line), c.heading) << c.line;
}

TEST (ChangelogText, HeadingsStandOutAndLineEndsOfAnySystemBreakOnce)
{
    const auto h14 = juce::String (juce::roundToInt (HVXFonts::text14().getHeight() * 10.0f)) + ":";
    const auto h10 = juce::String (juce::roundToInt (HVXFonts::text10().getHeight() * 10.0f)) + ":";
    // The three line ends after "Faster" are its own, that of the empty line, and one more put in
    // ahead of the second heading. Headings lose the spaces around them, the other lines keep
    // their indent, and the last line gains an end it did not have.
    const juce::StringArray expected { h14 + "1.4.0\n", h10 + "- Faster\n\n\n",
                                       h14 + "1.3.0\n", h10 + "  - Older\n" };

    for (const auto* ending : { "\n", "\r\n", "\r" })
    {
        const auto notes = juce::StringArray ({ " 1.4.0 ", "- Faster", "", "1.3.0", "  - Older" }).joinIntoString (ending);
        const auto text = HVXChangelogViewport::buildText (notes);
        EXPECT_EQ (runs (text).joinIntoString ("|"), expected.joinIntoString ("|"))
            << juce::String (ending).replace ("\r", "CR").replace ("\n", "LF");
        EXPECT_EQ (text.getAttribute (0).colour, HVXPalette::grey2);
    }
}

TEST (ChangelogText, ALargeFileIsCutAtALineEnd)
{
    TempDataRoot temp;
    const auto file = temp.getRoot().getChildFile ("Changelog.txt");
    // The null line ending stops JUCE from rewriting each line feed as a pair, so every line is 11
    // bytes and the file 1100. A limit of 115 then covers ten lines, 110 bytes, and the five bytes
    // of the eleventh are dropped.
    file.replaceWithText (juce::String::repeatedString ("0123456789\n", 100), false, false, nullptr);

    EXPECT_EQ (HVXChangelogViewport::readBounded (file, 2000).length(), 100 * 11);
    EXPECT_EQ (HVXChangelogViewport::readBounded (file, 115), juce::String::repeatedString ("0123456789\n", 10));
    EXPECT_TRUE (HVXChangelogViewport::readBounded (temp.getRoot().getChildFile ("missing"), 100).isEmpty());
}

TEST (ChangelogText, AByteOrderMarkIsDroppedAndTextThatIsNotUtf8IsNotShown)
{
    TempDataRoot temp;
    const auto file = temp.getRoot().getChildFile ("Changelog.txt");

    // The literal is split because the hex escape would otherwise take in the digit 1 that follows
    // it. The size is 3 bytes of mark and 15 of text, without the closing null.
    juce::MemoryBlock marked ("\xef\xbb\xbf"
                              "1.4.0\n- Faster\n",
                              18);
    ASSERT_TRUE (file.replaceWithData (marked.getData(), marked.getSize()));
    EXPECT_EQ (HVXChangelogViewport::readBounded (file, 2000), "1.4.0\n- Faster\n");

    // The byte 0xC3 opens a two-byte character that the file ends without completing; the whole
    // text is refused, not just that byte.
    ASSERT_TRUE (file.replaceWithData ("1.4.0\n\xc3", 7));
    EXPECT_TRUE (HVXChangelogViewport::readBounded (file, 2000).isEmpty());
}

class ChangelogViewportTest : public TempDataRootTest
{
protected:
    juce::File changelogOf (const juce::String& version) { return hvx::getUpdatesFolder().getChildFile (version).getChildFile ("Changelog.txt"); }

    FakeProcessorInterface processor;
};

TEST_F (ChangelogViewportTest, ReadsTheNotesOnceAndLaysThemOutAtTheFirstWidth)
{
    const auto file = changelogOf ("1.5.0");
    file.getParentDirectory().createDirectory();
    juce::StringArray lines { "1.5.0" };
    for (int i = 0; i < 30; ++i)
        lines.add ("- Change number " + juce::String (i) + " with enough words to wrap around the narrow column");
    lines.addArray ({ "", "1.4.0", "- The first release" });
    file.replaceWithText (lines.joinIntoString ("\r\n"), false, false, nullptr);

    HVXChangelogViewport viewport (&processor, "1.5.0");
    viewport.setBounds (0, 0, 404, 165);
    const auto& content = viewport.getContent();

    ASSERT_GT (content.textLayout.getNumLines(), 33);
    // The content is 4 narrower than the viewport, 404 - 4 = 400, and its text keeps within 365 of
    // that; 16 is added to the height of the text.
    EXPECT_EQ (content.getWidth(), 400);
    EXPECT_EQ (content.getHeight(), juce::roundToInt (content.textLayout.getHeight()) + 16);
    EXPECT_LE (content.textLayout.getWidth(), 365.0f);
    EXPECT_TRUE (viewport.getViewport().isVerticalScrollBarShown());

    // Drawn over the card's colour, as an update card shows it.
    PaintedComponent card (404, 165, [] (juce::Graphics& g) { g.fillAll (HVXPalette::grey7); });
    card.addAndMakeVisible (viewport);
    renderComponentAtBothScales (card, "ChangelogViewport");

    // Once built, the notes stay: a changed file or a new width does not re-read or re-wrap them.
    const auto height = content.getHeight();
    file.replaceWithText ("2.0.0");
    viewport.setBounds (0, 0, 300, 165);
    // Hiding and showing makes a viewport without notes look again, as the next test shows, so it
    // is tried here on one that already has them.
    viewport.setVisible (false);
    viewport.setVisible (true);
    EXPECT_EQ (content.getHeight(), height);
    EXPECT_TRUE (viewport.getNotes().startsWith ("1.5.0"));
}

TEST_F (ChangelogViewportTest, MissingNotesAreLookedForAgainAndUnsafeVersionsNever)
{
    HVXChangelogViewport viewport (&processor, "1.6.0");
    viewport.setBounds (0, 0, 404, 165);
    EXPECT_EQ (viewport.getContent().textLayout.getNumLines(), 0);

    const auto file = changelogOf ("1.6.0");
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("1.6.0\n- Arrived later");
    viewport.setVisible (false);
    viewport.setVisible (true);
    EXPECT_EQ (viewport.getContent().textLayout.getNumLines(), 2);

    // A version from the server that would lead out of the updates folder is never used as a path.
    hvx::getUpdatesFolder().getSiblingFile ("Changelog.txt").replaceWithText ("1.0.0\n- Outside");
    // Both ".." and "1.6.0/../.." would resolve to the file just written beside the updates
    // folder, while "1.6" stays inside it but has no notes there.
    for (const auto* version : { "..", "../..", "1.6.0/../..", "", "1.6" })
    {
        HVXChangelogViewport unsafe (&processor, version);
        unsafe.setBounds (0, 0, 404, 165);
        EXPECT_TRUE (unsafe.getNotes().isEmpty()) << version;
    }
}
} // namespace
