/*
 * Checks the text that labels derive from a parameter or a session property, and what an edit in a
 * label writes back. Values, lock flags and properties are changed on the processor's side and the
 * label's text is compared afterwards. In the other direction, typed text goes through a real text
 * editor, and the tests then read the parameter, the host callbacks or the session tree. Only the
 * typing step pumps messages, so the other updates have to be visible at once.
 */
#include "foundation/HVXSessionInfo.h"
#include "gui/controls/HVXParameterLabel.h"
#include "gui/controls/HVXPropertyLabel.h"
#include "params/HVXModulationManager.h"
#include "params/HVXParameterManager.h"
#include "support/JuceTestEnvironment.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
constexpr int dryWetIndex = 2;
constexpr int cutoffIndex = 3;

// This product's parameters keep no modulation settings; a label whose modulator adds a fixed
// amount stands in for a connection.
struct ModulatedLabel final : HVXParameterLabel
{
    using HVXParameterLabel::HVXParameterLabel;
    float modulationAmount (int) const override { return 0.8f; }
};

struct LabelFixture : ::testing::Test
{
    HVXParameter& parameterAt (int index) { return *processor.getParameterManagerObject().getParameter (index); }

    // A lock is a property of the session tree, under a key made from the parameter's id; the null
    // undo manager keeps the change out of any undo history.
    void lock (int index, bool locked)
    {
        processor.getSessionInfo()->tree.setProperty (HVXSessionInfo::getParameterLockKey (parameterAt (index).getDefinition().parameterId),
                                                      locked, nullptr);
    }

    // Opens the label's editor, types the text and confirms it with Return.
    static void typeInto (juce::Label& label, const juce::String& text)
    {
        label.showEditor();
        auto* editor = label.getCurrentTextEditor();
        // A failure here returns only from this helper, so the calling test still runs on.
        ASSERT_NE (editor, nullptr);
        editor->setText (text, false);
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // The editor handles Return through a posted message, so the label closes it only once the
        // message loop runs; the limit keeps an editor that stays open from hanging the test.
        pumpMessagesUntil ([&label] { return ! label.isBeingEdited(); }, 2000);
    }

    TestProcessor processor;
};

TEST_F (LabelFixture, ModesShowNameValueAndModulatedValueWithLockBrackets)
{
    ModulatedLabel label (&processor);
    label.bindToParameter (dryWetIndex);
    auto& dryWet = parameterAt (dryWetIndex);
    dryWet.setValueNotifyingHost (0.5f);
    const auto name = dryWet.getName (100);
    const auto value = dryWet.getText (0.5f, 100);

    const struct
    {
        int mode;
        bool locked;
        juce::String nameOverride, expected;
    } cases[] = {
        { 0, false, {}, name },
        { 0, true, {}, "[" + name + "]" },
        { 1, false, {}, value },
        { 1, true, {}, "[" + value + "]" },
        { 2, true, {}, dryWet.getText (1.0f, 100) }, // 0.5 + 0.8, held at 1; never bracketed
        { 0, false, "Wet", "Wet" },
        { 0, true, "Wet", "[Wet]" },
        { 7, false, {}, name }, // unknown modes show the name
    };

    for (const auto& c : cases)
    {
        lock (dryWetIndex, c.locked);
        label.nameOverride = c.nameOverride;
        // The mode is set last, and the text read after it has to reflect the lock and the name
        // override of the same row.
        label.setDisplayMode (static_cast<HVXParameterLabel::DisplayMode> (c.mode), 0);
        EXPECT_EQ (label.getText(), c.expected) << c.mode << (c.locked ? " locked" : "");
    }

    // The label follows its parameter and its lock without being asked.
    lock (dryWetIndex, false);
    label.nameOverride = {};
    // The table ends in mode 7, so the value mode is set anew before the label is watched.
    label.setDisplayMode (HVXParameterLabel::DisplayMode::value);
    dryWet.setValueNotifyingHost (0.25f);
    EXPECT_EQ (label.getText(), dryWet.getText (0.25f, 100));

    HVXParameterLabel unbound (&processor);
    unbound.setDisplayMode (HVXParameterLabel::DisplayMode::value);
    EXPECT_TRUE (unbound.getText().isEmpty());
}

TEST_F (LabelFixture, ATypedValueSetsTheParameterInOneGesture)
{
    struct Host final : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }
        int changes = 0, begins = 0, ends = 0;
    } host;

    HVXParameterLabel label (&processor);
    label.setBounds (0, 0, 80, 16);
    label.setEditable (true, false, false);
    label.bindToParameter (cutoffIndex);
    auto& cutoff = parameterAt (cutoffIndex);
    // The text for 0.3 may be rounded, so the result is later compared as text and not with 0.3
    // itself.
    const auto target = cutoff.getText (0.3f, 100);
    processor.addListener (&host);

    typeInto (label, target);

    // The listener is a local and dies before the fixture's processor, which would otherwise keep
    // a dangling pointer to it.
    processor.removeListener (&host);
    EXPECT_EQ (cutoff.getText (cutoff.getValue(), 100), target);
    EXPECT_EQ (host.begins, 1);
    EXPECT_EQ (host.ends, 1);
    EXPECT_GE (host.changes, 1);
    EXPECT_EQ (label.displayMode, HVXParameterLabel::DisplayMode::name); // the mouse is elsewhere
    EXPECT_EQ (label.getText(), cutoff.getName (100));
}

TEST_F (LabelFixture, APropertyLabelShowsAndStoresItsCase)
{
    // A ValueTree copy refers to the same shared data, so what the label writes can be read back
    // through this one.
    auto session = processor.getSessionInfo()->tree;
    session.setProperty ("LABEL_TEXT", "quiet room", nullptr);

    HVXPropertyLabel label (&processor);
    label.setBounds (0, 0, 80, 16);
    label.setEditable (true, false, false);
    label.letterCase = 2; // upper case
    label.bindToProperty (HVXValueTreeControlBase::sessionInfoTreeKey, "LABEL_TEXT");
    EXPECT_EQ (label.getText(), "QUIET ROOM");

    typeInto (label, "loud hall");
    EXPECT_EQ (label.getText(), "LOUD HALL");
    // The letter case applies to the stored text too, not just to the display: the lower-case
    // input reaches the tree in upper case.
    EXPECT_EQ (session.getProperty ("LABEL_TEXT").toString(), "LOUD HALL");
}
} // namespace
