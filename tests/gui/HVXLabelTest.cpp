/*
 * Tests a label that shows its text in a changed form: substrings cut, upper case, brackets round
 * a locked value, a coloured prefix and its own editor. Most tests set the public fields and read
 * getDisplayedText or a colour; the others render the label and probe the pixels. Lock state comes
 * in two ways, from a parent component that implements HVXLockStateSource, played here by
 * LockingParent, or from the static isLocked, which reaches the session through the processor.
 */
#include "foundation/HVXSessionInfo.h"
#include "foundation/HVXSharedVocabulary.h"
#include "gui/foundation/HVXLabel.h"
#include "gui/foundation/HVXLockStateSource.h"
#include "gui/foundation/HVXPalette.h"
#include "support/ComponentRenderer.h"
#include "support/FakeProcessorInterface.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
const auto sharp = juce::String::charToString (0x266F);
const auto flat = juce::String::charToString (0x266D);

// A control whose text box the label is, with a lock state a test sets.
struct LockingParent final : juce::Component, HVXLockStateSource
{
    bool isLockable() const override { return lockable; }
    bool isBoundValueLocked() const override { return locked; }
    bool lockable = false, locked = false;
};

TEST (Label, DisplayedTextsWithSubstringsCaseAndAccidentals)
{
    // Without a list the text passes through untouched, outer spaces included; with one, what
    // remains is trimmed. Substrings go in list order: "dB 3 dB" loses both "dB", leaving " 3 ",
    // and then the spaces, leaving "3".
    const struct
    {
        const char* name;
        juce::String text;
        juce::StringArray removed;
        bool upper;
        juce::String expected;
    } cases[] = {
        { "no list keeps spaces", "  12 Hz ", {}, false, "  12 Hz " },
        { "a listed unit is cut and trimmed", "  12 Hz ", { "Hz" }, false, "12" },
        { "every occurrence, in order", "dB 3 dB", { "dB", " " }, false, "3" },
        { "case-sensitive", "12 hz", { "Hz" }, false, "12 hz" },
        { "accidentals kept", "C" + sharp + " / D" + flat, {}, false, "C" + sharp + " / D" + flat },
        { "upper case", "Notch 2", {}, true, "NOTCH 2" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HVXLabel label (nullptr);
        label.setText (c.text, juce::dontSendNotification);
        label.removedSubstrings = c.removed;
        label.upperCase = c.upper;
        EXPECT_EQ (label.getDisplayedText(), c.expected);
    }
}

// Painting writes to the public field: the upper-case form replaces the stored prefix. After the
// first paint "Mode" is gone, so switching upperCase off later cannot bring it back.
TEST (Label, UpperCaseStoresThePrefixBackAfterPainting)
{
    HVXLabel label (nullptr);
    label.setSize (100, 20);
    label.prefixText = "Mode";
    label.upperCase = true;
    renderComponent (label, 1.0f);
    EXPECT_EQ (label.prefixText, "MODE");
}

TEST (Label, ShowsALockedValueInBracketsOnlyInALockableControl)
{
    const struct
    {
        bool lockable, locked;
        const char* expected;
    } cases[] = {
        { true, true, "[Notch]" }, { false, true, "Notch" }, { true, false, "Notch" }
    };

    for (const auto& c : cases)
    {
        // Declared before the label, so the label is destroyed first, while its parent still
        // exists.
        LockingParent parent;
        HVXLabel label (nullptr);
        parent.addChildComponent (label);
        // Set after the label has been added, so a lock state read once at the moment of adding
        // would fail these cases.
        parent.lockable = c.lockable;
        parent.locked = c.locked;
        label.setText ("Notch", juce::dontSendNotification);
        EXPECT_EQ (label.getDisplayedText(), c.expected);
    }
}

TEST (Label, TheLockOfABindingIsThePropertysThenTheParametersLock)
{
    FakeProcessorInterface processor;
    HVXSessionInfo session (&processor);
    // isLocked gets only the processor and finds the session through this pointer; without it the
    // locks set below would not be seen.
    processor.sessionInfo = &session;
    const juce::Identifier mode ("FilterMode");
    // Two locks exist: the property in slot 0 and the parameter at index 3. Every expected value
    // below follows from these two.
    session.setPropertyLocked (0, mode, true);
    session.tree.setProperty (HVXSessionInfo::getParameterLockKey (FilterNodeParameterIds[3]), true, nullptr);

    // With no key the property is looked up in slot 0; key 1 names a slot where it is not locked.
    // An unlocked property does not end the search: index 3 still reports the parameter's lock.
    // The index 11 lies past the parameter list and must give false instead of an out-of-range
    // read.
    const struct
    {
        const char* name;
        juce::Identifier property;
        juce::Array<int> keys;
        int parameterIndex;
        bool locked;
    } cases[] = {
        { "locked property, no key: slot 0", mode, {}, -1, true },
        { "locked property in its slot", mode, { 0, 7 }, -1, true },
        { "property unlocked in another slot", mode, { 1 }, -1, false },
        { "unlocked property, locked parameter", "LowBandBypass", {}, 3, true },
        { "parameter index outside the list", {}, {}, 11, false },
        { "no binding", {}, {}, -1, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (HVXLockStateSource::isLocked (&processor, c.property, c.keys, c.parameterIndex), c.locked) << c.name;

    // Without a processor the answer is false, even for a property and an index that are both
    // locked above.
    EXPECT_FALSE (HVXLockStateSource::isLocked (nullptr, mode, {}, 3));
}

TEST (Label, HoverDarkeningIsOffWithoutTheMouse)
{
    HVXLabel label (nullptr);
    label.darkenOnHover = true;
    EXPECT_EQ (label.getDisplayedTextColour(), HVXPalette::grey5);
    // Checks only the palette arithmetic, as no mouse is over the label: darker (0.4) scales each
    // colour channel by 1 / 1.4.
    EXPECT_EQ (HVXPalette::grey5.darker (0.4f), juce::Colour (0xff4f5562)); // what a hovered label shows
}

TEST (Label, TheEditorIsALightTextOnADarkPillWithoutMenuOrSelectionColour)
{
    HVXLabel label (nullptr);
    label.setSize (120, 20);
    label.setText ("440 Hz", juce::dontSendNotification);
    label.setEditable (true);
    // Creates the editor that the next lines examine; until then the label has none. It stays open
    // to the end of the test, because both renderings below need it.
    label.showEditor();

    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId), HVXPalette::grey1);
    // A fully transparent highlight together with an unchanged text colour makes selected text
    // look like any other.
    EXPECT_EQ (editor->findColour (juce::TextEditor::highlightColourId), juce::Colour (0x00000000));
    EXPECT_EQ (editor->findColour (juce::TextEditor::highlightedTextColourId), HVXPalette::grey1);
    EXPECT_FALSE (editor->isPopupMenuEnabled());
    EXPECT_EQ (editor->getLeftIndent(), 0);
    EXPECT_EQ (editor->getTopIndent(), 0);
    EXPECT_EQ (editor->getBounds(), label.getLocalBounds());
    EXPECT_EQ (editor->getFont().getHeight(), label.getFont().getHeight());

    // The factory returns a raw pointer that the caller owns, hence the unique_ptr.
    std::unique_ptr<juce::CaretComponent> caret (label.getOwnLookAndFeel().createCaretComponent (editor));
    EXPECT_EQ (caret->findColour (juce::CaretComponent::caretColourId), HVXPalette::grey3);

    const auto picture = renderComponentAtBothScales (label, "Label_editing");
    // The first probe is near the top edge, where the pill's fill shows; the second is the corner
    // that its rounding leaves clear.
    EXPECT_TRUE (pixelsMatch (picture.scale1, 1.0f, { { 60, 1, HVXPalette::grey9, 40 }, { 0, 0, juce::Colours::transparentBlack, 30 } }));

    // Without its background the editor is see-through.
    label.getOwnLookAndFeel().drawsEditorBackground = false;
    label.repaint();
    EXPECT_TRUE (pixelsMatch (renderComponent (label, 1.0f), 1.0f, { { 60, 1, juce::Colours::transparentBlack } }));
}

TEST (Label, Renders)
{
    // Declared before the labels, so they are destroyed first and leave a parent that still
    // exists.
    juce::Component strip;
    strip.setSize (200, 70);

    HVXLabel plain (nullptr), prefixed (nullptr), narrow (nullptr);
    plain.setText ("C" + sharp + " Comb  B" + flat, juce::dontSendNotification);
    prefixed.setText ("Notch", juce::dontSendNotification);
    prefixed.prefixText = "Mode";
    prefixed.prefixColour = HVXPalette::purple2;
    prefixed.textColour = HVXPalette::grey2;
    narrow.setText ("Low pass filter with a long name", juce::dontSendNotification);
    narrow.prefixText = "Type";
    narrow.prefixColour = HVXPalette::cyan2;
    narrow.setJustificationType (juce::Justification::centredLeft);

    plain.setBounds (0, 0, 200, 20);
    prefixed.setBounds (0, 20, 200, 20);
    narrow.setBounds (0, 40, 120, 30);

    for (auto* label : { &plain, &prefixed, &narrow })
        strip.addAndMakeVisible (label);

    const auto pictures = renderComponentAtBothScales (strip, "Label_texts");

    // The prefix is drawn in its own colour left of the text: some purple ink on the left half.
    bool purpleFound = false;

    // Scans the left part of the second label, since the exact place of the glyphs depends on the
    // text layout. A pixel counts if it is nearly opaque with strong blue and limited red, which a
    // neutral grey with equal channels cannot meet. The scan stops at the first hit.
    for (int x = 40; x < 100 && ! purpleFound; ++x)
        for (int y = 22; y < 38 && ! purpleFound; ++y)
        {
            const auto c = pictures.scale1.getPixelAt (x, y);
            purpleFound = c.getAlpha() > 200 && c.getBlue() > 200 && c.getRed() < 160;
        }

    EXPECT_TRUE (purpleFound);
}
} // namespace
