/*
 * Checks what loading a preset or sub-preset file does when the file is missing, unreadable or of
 * the wrong kind, and in which order a good sub-preset load runs. The fixture joins a fake
 * processor, which counts fades, to a message bus, an issue queue and a listener that notes
 * message names. Issues reach the queue only when the message loop runs, so the tests pump before
 * they look, and the actions object that posted an issue must still exist at that moment.
 */
#include "foundation/HVXActionableIssueManager.h"
#include "foundation/HVXFolderRevealer.h"
#include "foundation/HVXIssueYesNo.h"
#include "foundation/HVXMessageListener.h"
#include "foundation/HVXMessageManager.h"
#include "foundation/HVXSharedVocabulary.h"
#include "plugin/HVXPresetActions.h"
#include "plugin/HVXSubPresetActions.h"
#include "support/FakeProcessorInterface.h"
#include "support/JuceTestEnvironment.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>

namespace
{
using varnel::test::FakeProcessorInterface;

// A processor with a real bus and issue queue, recording every preset message it carries.
class PresetFileIssuesTest : public varnel::test::TempDataRootTest
{
protected:
    PresetFileIssuesTest()
    {
        // The listener was given nothing but the processor, so the bus is put in place there
        // before the subscriptions are made.
        processor.messageManager = &bus;
        processor.actionableIssueManager = &queue;

        for (const auto& name : { MessageNames::presetLoadStarted, MessageNames::performPresetLoadStateValidations,
                                  MessageNames::presetLoadFinished, MessageNames::subPresetLoadFinished })
            listener.subscribe (name);

        listener.onMessage = [this] (const HVXMessage* message) { messages.add (message->name); };
    }

    // Overwrites a file of the same name in the test's data folder and returns it, so that a case
    // table can create its files in place.
    juce::File write (const juce::String& name, const juce::String& text) const
    {
        const auto file = dataRoot().getChildFile (name);
        file.replaceWithText (text);
        return file;
    }

    // The queued issues after the message loop has run, as "title | message | question".
    juce::StringArray issuesAfterMessages()
    {
        // Reading leaves the issues in the queue; a test that wants a fresh count has to remove
        // them itself.
        varnel::test::pumpMessages (20);

        juce::StringArray texts;
        for (const auto& issue : queue.getIssues())
            texts.add (issue->getTitle() + " | " + issue->getMessage() + " | " + issue->getQuestion());
        return texts;
    }

    // Declared first, so it is built before the bus, the queue and the listener that take its
    // address, and outlives them.
    FakeProcessorInterface processor;
    HVXMessageManager bus { &processor };
    HVXActionableIssueManager queue { &processor };
    HVXMessageListener listener { &processor };
    // Names in order of arrival, filled by the callback from the constructor; a test that replaces
    // that callback leaves this empty.
    juce::StringArray messages;
};

// A bad file is turned away before the load begins: no load message is sent, no fade takes place,
// and one issue tells the user why.
TEST_F (PresetFileIssuesTest, APresetFileThatIsMissingOrNotAPresetQueuesItsIssueAndChangesNothing)
{
    // Covers the end of the message, the separator and the question, since issuesAfterMessages
    // joins the three parts with the same bar.
    const juce::String unreadable = "is either corrupted or unknown file format. | Would you like to reveal the file?";

    struct Case
    {
        juce::File file;
        juce::String issue;
    };

    const Case cases[] {
        { dataRoot().getChildFile ("Gone.xml"),
          "Unable to locate preset file | \"Gone.xml\" | Please check if preset exists and try again." },
        { juce::File(), "Unable to locate preset file | \"\" | Please check if preset exists and try again." },
        { write ("Broken.xml", "this is not <xml"), "Error loading preset | \"Broken.xml\" " + unreadable },
        { write ("Empty.xml", ""), "Error loading preset | \"Empty.xml\" " + unreadable },
        // Well-formed, but with nothing to load: another product's preset, or a sub-preset.
        { write ("Foreign.xml", "<Other><Meta VERSION=\"1.0.0\"/></Other>"), "Error loading preset | \"Foreign.xml\" " + unreadable },
        { write ("Node.xml", "<HVXVarnelFilterNode><Node_Properties/></HVXVarnelFilterNode>"), "Error loading preset | \"Node.xml\" " + unreadable },
    };

    for (const auto& c : cases)
    {
        queue.removeIssuesOfType<HVXIssues::IssueBase>();
        // Lives until the end of the pass, beyond the pump in issuesAfterMessages; had it gone
        // earlier, its issue would be dropped.
        HVXPresetActions actions (&processor);

        // Twice: the queue keeps one issue of a key.
        actions.loadDiskBasedPresetFile (c.file, "User");
        actions.loadDiskBasedPresetFile (c.file, "User");

        // The issue arrives from the message thread, after the call.
        EXPECT_EQ (queue.getNumIssues(), 0);
        EXPECT_EQ (issuesAfterMessages(), juce::StringArray (c.issue)) << c.file.getFullPathName();
    }

    // Checked once after the loop, because the list and the fade counters add up over all the
    // cases.
    EXPECT_TRUE (messages.isEmpty());
    EXPECT_EQ (processor.fadeOutAndWaitCalls, 0);
    EXPECT_EQ (processor.resumeWithFadeInCalls, 0);
}

TEST_F (PresetFileIssuesTest, TheUnreadableFileIssueOffersToRevealTheFile)
{
    juce::Array<juce::File> revealed;
    // Takes the place of the real reveal for the length of this test, so clicking Yes records the
    // file.
    const HVXFolderRevealer::ScopedOverride recorder ([&] (const juce::File& item) { revealed.add (item); });

    const auto file = write ("Broken.xml", "garbage");
    HVXPresetActions actions (&processor);
    actions.loadDiskBasedPresetFile (file, "User");
    varnel::test::pumpMessages (20);

    ASSERT_EQ (queue.getNumIssues(), 1);
    auto buttons = queue.getCurrentIssue()->getButtonDescriptions();
    ASSERT_EQ (buttons.size(), 2u);
    EXPECT_EQ (buttons[0].text, "Yes");
    EXPECT_EQ (buttons[1].text, "No");

    // No is clicked first, while the list is still empty; after Yes, an entry could not be told
    // apart as coming from the wrong button. Both handlers return true.
    EXPECT_TRUE (buttons[1].onClick());
    EXPECT_TRUE (revealed.isEmpty());
    EXPECT_TRUE (buttons[0].onClick());
    EXPECT_EQ (revealed, juce::Array<juce::File> { file });
}

TEST_F (PresetFileIssuesTest, AnIssuePostedByActionsThatAreGoneIsDropped)
{
    {
        // The inner scope destroys the actions after the call but before the loop runs, so the
        // issue is already on its way when its sender goes.
        HVXPresetActions actions (&processor);
        actions.loadDiskBasedPresetFile (dataRoot().getChildFile ("Gone.xml"), "User");
    }

    EXPECT_TRUE (issuesAfterMessages().isEmpty());
}

// The third file is well-formed but has the root of a whole preset, the mirror image of the
// sub-preset that the whole-preset loader turned away above.
TEST_F (PresetFileIssuesTest, ASubPresetFileThatIsNotASubPresetChangesNothingBeforeAnyFade)
{
    HVXSubPresetActions actions (&processor);
    int loads = 0;
    const auto loadFunction = [&] (juce::ValueTree&) { ++loads; };

    // Missing files and empty paths do nothing at all.
    actions.loadSubPreset (dataRoot().getChildFile ("Gone.xml"), loadFunction, "Varnel Filter", true);
    actions.loadSubPreset ({}, loadFunction, "Varnel Filter", true);
    EXPECT_TRUE (issuesAfterMessages().isEmpty());

    for (const auto& [name, text] : { std::pair<juce::String, juce::String> { "Garbage.xml", "\x01\x02 not xml" },
                                      { "Empty.xml", "" },
                                      { "WrongRoot.xml", "<VarnelFilter><App_State/></VarnelFilter>" } })
        actions.loadSubPreset (write (name, text), loadFunction, "Varnel Filter", true);

    EXPECT_EQ (loads, 0);
    EXPECT_EQ (processor.fadeOutAndWaitCalls, 0);
    EXPECT_EQ (processor.resumeWithFadeInCalls, 0);
    EXPECT_TRUE (messages.isEmpty());

    const auto issues = issuesAfterMessages();
    // Three files make three issues, although they share a kind, so none has displaced another in
    // the queue.
    ASSERT_EQ (issues.size(), 3);
    EXPECT_EQ (issues.joinIntoString ("\n").contains ("\"Garbage.xml\" is either corrupted"), true);
    EXPECT_EQ (issues.joinIntoString ("\n").contains ("\"WrongRoot.xml\" is either corrupted"), true);
}

TEST_F (PresetFileIssuesTest, ASubPresetLoadFadesAroundTheLoadFunctionAndAnnouncesTheKind)
{
    HVXSubPresetActions actions (&processor);
    juce::StringArray steps;
    juce::var announcedKind;

    // The messages and the load function write to the same list, which is what makes their order
    // visible.
    listener.onMessage = [&] (const HVXMessage* message) {
        steps.add (message->name);
        announcedKind = message->args[0];
    };

    const auto file = write ("Warm.xml", "<HVXVarnelFilterNode><Node_Properties FilterMode=\"3\"/></HVXVarnelFilterNode>");
    // Notes the fade counters at the moment it is called, so the text shows whether the sound was
    // faded out, and not yet back in, while the tree was applied.
    const auto loadFunction = [&] (juce::ValueTree& tree) {
        steps.add ("load fades out " + juce::String (processor.fadeOutAndWaitCalls) + " in "
                   + juce::String (processor.resumeWithFadeInCalls) + ": "
                   + tree.getChildWithName ("Node_Properties")["FilterMode"].toString());
    };

    actions.loadSubPreset (file, loadFunction, "Varnel Filter", true);
    // "out 1 in 0" places the load between the two fades. Nothing is pumped before this check, so
    // the announcement was delivered within the call.
    EXPECT_EQ (steps, juce::StringArray ({ "load fades out 1 in 0: 3", "SUB_PRESET_LOAD_FINISHED" }));
    EXPECT_EQ (processor.resumeWithFadeInCalls, 1);
    EXPECT_EQ (announcedKind, juce::var ("Varnel Filter"));

    // Without fade (the developer's resave of every file) the load still announces itself.
    steps.clear();
    actions.loadSubPreset (file, loadFunction, "Varnel Filter", false);
    // The counters still stand at 1 and 1 from the first load; a fade here would have made the
    // text read "out 2 in 1".
    EXPECT_EQ (steps, juce::StringArray ({ "load fades out 1 in 1: 3", "SUB_PRESET_LOAD_FINISHED" }));
}
} // namespace
