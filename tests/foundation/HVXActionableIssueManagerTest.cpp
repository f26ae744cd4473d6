/*
 * Drives an issue queue through adding, removing, stepping and showing, then compares its order,
 * current issue and posted messages with expected values. The fixture ties a fake processor, a
 * message bus and the queue together, and its listener turns bus messages into short words that
 * the tests join and compare. Small script strings describe most queue behaviour, so a case is one
 * table row, while separate tests cover hashing, object identity, locking, folder checks and use
 * from several threads. Tests normally build a state first, clear the recorded words and then act,
 * because the fixture's list keeps growing until it is cleared.
 */
#include "foundation/HVXActionableIssueManager.h"
#include "foundation/HVXIssueDiskPermissionsFailed.h"
#include "foundation/HVXIssueNotification.h"
#include "foundation/HVXIssueYesNo.h"
#include "foundation/HVXMessageManager.h"
#include "foundation/HVXSharedVocabulary.h"
#include "support/FakeProcessorInterface.h"
#include "support/JuceTestEnvironment.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <random>
#include <set>
#include <thread>

namespace
{
using HVXIssues::IssueBase;
using IssuePtr = HVXActionableIssueManagerInterface::IssuePtr;
using varnel::test::FakeProcessorInterface;

// An issue whose key is its name. Upper-case names are critical.
class NamedIssue : public IssueBase
{
public:
    // The base gets a null processor, so these issues can be made without a fixture. Validity is
    // fixed here, which lets a test build an issue that has already lapsed.
    explicit NamedIssue (juce::String nameToUse, bool stillValid = true)
        : IssueBase (nullptr), name (std::move (nameToUse)), valid (stillValid)
    {
    }

    std::vector<ButtonDescription> getButtonDescriptions() override { return {}; }
    juce::String getTitle() const override { return name; }
    // The test for an empty name comes first because there is no first letter to look at; such an
    // issue counts as non-critical.
    bool isCritical() const override { return name.isNotEmpty() && juce::CharacterFunctions::isUpperCase (name[0]); }
    bool isStillValid() const override { return valid; }

    const juce::String name;
    const bool valid;
};

// Stands in for the processor's missing-support-directory issue: a fixed key, critical.
class MissingSupportFolder : public NamedIssue
{
public:
    // The upper-case title makes this issue critical through the inherited rule and prints as one
    // letter in the order strings.
    MissingSupportFolder() : NamedIssue ("N") {}
    // The key does not depend on the title, so two separate objects of this class are duplicates
    // to the queue.
    std::string getKey() const override { return "NO_DISK_ACCESS"; }
};

// Connects the queue to a bus and records what it posts. The processor holds plain pointers to the
// bus and the queue, which stay valid because all of them are members of the same fixture.
class IssueQueueTest : public ::testing::Test
{
protected:
    IssueQueueTest()
    {
        processor.messageManager = &bus;
        processor.actionableIssueManager = &queue;
        // Registers the type that may take the current position in place of a newcomer. The
        // scenarios with N depend on this call; a manager built elsewhere does not have the
        // preference unless it is told too.
        queue.preferIssuesOfType<MissingSupportFolder>();

        for (const auto* name : { MessageNames::actionableIssueQueueChanged.toRawUTF8(),
                                  MessageNames::showActionableIssuePopup.toRawUTF8(),
                                  MessageNames::hideActionableIssuePopup.toRawUTF8() })
            listener.subscribe (name);

        // The last branch can stand for the hide message without a test because the listener
        // subscribed to just these three names.
        listener.onMessage = [this] (const HVXMessage* message) {
            if (message->name == MessageNames::actionableIssueQueueChanged)
                messages.add ("changed");
            else if (message->name == MessageNames::showActionableIssuePopup)
                messages.add ("popup");
            else
                messages.add ("hide");
        };
    }

    // The queue as a string of issue names, current one first.
    juce::String order()
    {
        // Titles are joined without a separator. With one-letter names the position of a letter is
        // therefore the position of its issue, which the scenario checks rely on.
        juce::String s;
        for (const auto& issue : queue.getIssues())
            s << issue->getTitle();
        return s;
    }

    juce::String currentName()
    {
        const auto current = queue.getCurrentIssue();
        // The dash keeps an empty queue apart from an issue with an empty title.
        return current != nullptr ? current->getTitle() : "-";
    }

    // Must stay the first member: the bus, the queue and the listener take its address when they
    // are built, and members are destroyed in reverse order, so it also outlives them.
    FakeProcessorInterface processor;
    HVXMessageManager bus { &processor };
    HVXActionableIssueManager queue { &processor };
    HVXMessageListener listener { &processor };
    // Holds the words in the order the messages arrived, so a test can check sequence as well as
    // number.
    juce::StringArray messages;
};

//==============================================================================
TEST (IssueKeyHash, Fnv1a64OfTheKey)
{
    EXPECT_EQ (HVXActionableIssueManager::hashKey (""), 0xcbf29ce484222325ull);
    EXPECT_EQ (HVXActionableIssueManager::hashKey ("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ (HVXActionableIssueManager::hashKey ("foobar"), 0x85944171f73967e8ull);
}

TEST_F (IssueQueueTest, AcceptedIssuesCarryTheHashOfTitleAndMessage)
{
    // The first case expects the same hash as the plain key "foobar" in the test above, which
    // shows that the message follows the title directly, with no separator between them.
    const struct
    {
        const char* title;
        const char* message;
        std::uint64_t hash;
    } cases[] = {
        { "foo", "bar", 0x85944171f73967e8ull },
        { "a", "", 0xaf63dc4c8601ec8cull },
        { "Incorrect folder permissions", "", 0xc62259bfe50dcc0cull },
        { "Caf\xc3\xa9 update", "Version 1.4.1 is available.", 0xd23031b765337bf1ull },
    };

    for (const auto& c : cases)
    {
        // The title goes through fromUTF8 because one case holds non-ASCII bytes, and the plain
        // char pointer constructor of juce::String expects ASCII.
        auto issue = std::make_shared<HVXIssues::Notification> (&processor, juce::String::fromUTF8 (c.title), c.message);
        queue.addIssue (issue, false, false);
        // The hash is read from the object that was passed in, since the queue writes it there
        // when it accepts the issue.
        EXPECT_EQ (issue->keyHash, c.hash) << c.title;
    }

    // All four keys differ, so a smaller number would mean that an issue was taken for a
    // duplicate.
    EXPECT_EQ (queue.getNumIssues(), 4);
}

//==============================================================================
// A scenario sets the queue up, clears the recorded messages, runs its actions and checks the
// queue's order, its current issue and the messages posted by the actions. Operations, separated
// by ";":
//   add x [nopopup] [nonotify]   add the issue named x (popup and notify unless stated)
//   dup x [nopopup] [nonotify]   add a new object with the same key as x
//   remove x, show x             the object named x (a fresh, never queued one for an unknown x)
//   step, back                   stepCurrent forwards or backwards
// Upper-case names are critical issues; N is the missing-support-directory issue.
struct Scenario
{
    const char* what;
    // Messages caused by this part are thrown away before the actions run.
    const char* setup;
    const char* actions;
    const char* order;
    const char* current; // "-" for none
    // The recorded words joined by single spaces, in order of arrival; an empty string means that
    // nothing may be posted.
    const char* messages;
};

class IssueQueueScenarioTest : public IssueQueueTest
{
protected:
    // Returns the same object for the same name throughout a scenario. Removing and showing go by
    // the object, not by its key, so a fresh lookalike would not be found in the queue.
    IssuePtr issueNamed (const juce::String& name)
    {
        // The subscript inserts a null pointer for an unknown name, and the reference lets the
        // assignment below fill that map entry in place.
        auto& issue = issuesByName[name];

        if (issue == nullptr)
            issue = makeIssue (name);

        return issue;
    }

    // Builds a new object on each call. Two calls with one name give equal keys but different
    // identities, which is what "dup" needs.
    static IssuePtr makeIssue (const juce::String& name)
    {
        if (name == "N")
            return std::make_shared<MissingSupportFolder>();

        return std::make_shared<NamedIssue> (name);
    }

    void run (const char* script)
    {
        // An empty script gives no tokens, so nothing runs. Tokens after the first start with the
        // space that follows the semicolon, hence the trim below.
        for (auto operation : juce::StringArray::fromTokens (script, ";", {}))
        {
            auto words = juce::StringArray::fromTokens (operation.trim(), " ", {});
            const auto verb = words[0];
            // For "step" and "back" there is no second word; juce::StringArray then returns an
            // empty string instead of reading out of range.
            const auto name = words[1];
            // Both flags are on unless switched off, and the word may stand anywhere in the
            // operation.
            const auto popup = ! words.contains ("nopopup");
            const auto notify = ! words.contains ("nonotify");

            if (verb == "add")
                queue.addIssue (issueNamed (name), popup, notify);
            else if (verb == "dup")
                queue.addIssue (makeIssue (name), popup, notify);
            else if (verb == "remove")
                queue.removeIssue (issueNamed (name));
            else if (verb == "show")
                queue.showIssue (issueNamed (name));
            else if (verb == "step")
                queue.stepCurrent (false);
            else if (verb == "back")
                queue.stepCurrent (true);
            else
                FAIL() << "unknown operation " << operation;
        }
    }

    std::map<juce::String, IssuePtr> issuesByName;
};

// A new issue is inserted right after the current one, not at the end. That is why setups that
// want "abc" add a, then c, then b: with a still current, c gives "ac" and b then goes in between.
TEST_F (IssueQueueScenarioTest, Scenarios)
{
    // Two rows traced: "add a; add N nopopup" gives "aN" with a current. Adding critical D with a
    // popup gives "aDN", and the position that would have gone to D goes to N. In the removal row,
    // a, Y, X and b give "abXY" with a current; removing b leaves "aXY", and Y becomes current
    // because it is the last critical issue, although a was not the one removed.
    const Scenario scenarios[] = {
        { "first issue without popup becomes current", "", "add a nopopup", "a", "a", "changed" },
        { "new issue goes after the current one and takes it with a popup",
          "add a; add b nopopup", "add c", "acb", "c", "changed popup" },
        { "queued critical issue keeps a non-critical newcomer from the current position",
          "add a; add X nopopup", "add c", "acX", "a", "changed popup" },
        { "critical newcomer takes the current position", "add a; add X nopopup", "add D", "aDX", "D", "changed popup" },
        { "without a popup the current position stays", "add a; add b nopopup", "add D nopopup", "aDb", "a", "changed" },
        { "missing-support-directory issue takes the position a popup would move",
          "add a; add N nopopup", "add D", "aDN", "N", "changed popup" },
        { "missing-support-directory issue stays put where the popup would not move the position",
          "add a; add N nopopup", "add c", "acN", "a", "changed popup" },
        { "new issue with notify off posts nothing", "add a", "add b nonotify", "ab", "b", "" },
        { "duplicate posts only the popup message, even with notify off",
          "add a; add b nopopup", "dup b nonotify", "ab", "a", "popup" },
        { "duplicate without popup posts nothing", "add a", "dup a nopopup", "a", "a", "" },
        { "removing the current last issue falls back to the first",
          "add a; add c nopopup; add b nopopup; back", "remove c", "ab", "a", "changed" },
        { "removing the current issue moves to the next one",
          "add a; add c nopopup; add b nopopup", "remove a", "bc", "b", "changed" },
        { "removing another issue keeps the current one",
          "add a; add c nopopup; add b nopopup; show c", "remove a", "bc", "c", "changed" },
        { "after a removal the last critical issue becomes current",
          "add a; add Y nopopup; add X nopopup; add b nopopup", "remove b", "aXY", "Y", "changed" },
        { "removing the only issue empties the queue", "add a", "remove a", "", "-", "changed" },
        { "removing an issue that is not queued changes nothing", "add a", "remove z", "a", "a", "" },
        { "removing from an empty queue posts nothing", "", "remove z", "", "-", "" },
        { "stepping forwards from the last issue reaches the first",
          "add a; add c nopopup; add b nopopup; back", "step", "abc", "a", "changed" },
        { "stepping backwards from the first issue reaches the last",
          "add a; add c nopopup; add b nopopup", "back", "abc", "c", "changed" },
        { "stepping a single issue keeps it and still posts", "add a", "step; back", "a", "a", "changed changed" },
        { "stepping an empty queue posts nothing", "", "step; back", "", "-", "" },
        { "showing a queued issue makes it current", "add a; add b nopopup", "show b", "ab", "b", "changed" },
        { "showing an issue that is not queued changes nothing", "add a", "show z", "a", "a", "" },
    };

    for (const auto& s : scenarios)
    {
        // Adds the scenario's description to any failure below, since the checks are shared by all
        // rows.
        SCOPED_TRACE (s.what);

        // Each scenario starts from an empty queue.
        for (const auto& issue : queue.getIssues())
            queue.removeIssue (issue);
        // Forgets the old objects, so that a name used in the next scenario stands for a new issue
        // that was never queued.
        issuesByName.clear();

        run (s.setup);
        // Has to come between the two runs; otherwise the messages of the setup would be compared
        // as well.
        messages.clear();
        run (s.actions);

        EXPECT_EQ (order(), s.order);
        EXPECT_EQ (currentName(), s.current);
        EXPECT_EQ (messages.joinIntoString (" "), s.messages);

        // Numbers count from 1, and 0 means no current issue. For order "acb" with c current,
        // indexOf gives 1 and the expected number is 2.
        const auto expectedNumber = juce::String (s.current) == "-" ? 0 : juce::String (s.order).indexOf (s.current) + 1;
        EXPECT_EQ (queue.getCurrentIssueNumber(), expectedNumber);
        // The length equals the number of issues only because every scenario name is a single
        // letter.
        EXPECT_EQ (queue.getNumIssues(), juce::String (s.order).length());
        EXPECT_EQ (queue.hasIssues(), juce::String (s.order).isNotEmpty());
    }
}

//==============================================================================
TEST_F (IssueQueueTest, IdentityAndDuplicates)
{
    auto original = std::make_shared<NamedIssue> ("a");
    // Same key as the original but another object, so the queue has to reject it as a duplicate.
    auto lookalike = std::make_shared<NamedIssue> ("a");

    queue.addIssue (original, true, true);
    queue.addIssue (lookalike, true, true);

    EXPECT_TRUE (queue.containsIssue (original));
    // Containment is a question of identity: an equal key is not enough.
    EXPECT_FALSE (queue.containsIssue (lookalike));
    // A rejected issue is left untouched, so its hash keeps the value 0.
    EXPECT_EQ (lookalike->keyHash, 0u);

    // The rejected object matches no queued issue, so removing it removes nothing.
    messages.clear();
    queue.removeIssue (lookalike);
    EXPECT_EQ (queue.getNumIssues(), 1);
    EXPECT_TRUE (messages.isEmpty());

    // Null issues are ignored everywhere.
    queue.addIssue (nullptr, true, true);
    queue.removeIssue (nullptr);
    queue.showIssue (nullptr);
    EXPECT_FALSE (queue.containsIssue (nullptr));
    EXPECT_EQ (queue.getNumIssues(), 1);
    EXPECT_TRUE (messages.isEmpty());
}

TEST_F (IssueQueueTest, RemoveYesNoIssuesLeavesTheOthers)
{
    const auto yesNo = [this] (const char* title) {
        return std::make_shared<HVXIssues::YesNo> (
            &processor, title, "", "", [] {}, nullptr, "Yes", "No");
    };

    auto notification = std::make_shared<HVXIssues::Notification> (&processor, "Note", "");
    queue.addIssue (yesNo ("Q1"), false, false);
    queue.addIssue (notification, false, false);
    queue.addIssue (yesNo ("Q2"), false, false);
    // Q1 stays current because no add asks for a popup. Note goes in behind it, then Q2 goes in
    // between the two.
    ASSERT_EQ (order(), "Q1Q2Note");

    messages.clear();
    queue.removeYesNoIssues();

    EXPECT_EQ (order(), "Note");
    EXPECT_EQ (queue.getCurrentIssue(), notification);
    // Each of the two removed questions posts its own message; they are not merged into one.
    EXPECT_EQ (messages.joinIntoString (" "), "changed changed");
}

TEST_F (IssueQueueTest, RemoveIssuesOfTypeIncludesDerivedTypes)
{
    queue.addIssue (std::make_shared<NamedIssue> ("a"), false, false);
    queue.addIssue (std::make_shared<MissingSupportFolder>(), false, false);
    queue.addIssue (std::make_shared<HVXIssues::Notification> (&processor, "Note", ""), false, false);

    // Before this call the order is "aNoteN". Asking for the derived type must leave the plain
    // NamedIssue a in place.
    queue.removeIssuesOfType<MissingSupportFolder>();
    EXPECT_EQ (order(), "aNote");

    queue.removeIssuesOfType<NamedIssue>();
    EXPECT_EQ (order(), "Note");
}

TEST_F (IssueQueueTest, PopupIsWantedForStillValidOrCriticalIssues)
{
    EXPECT_FALSE (queue.shouldShowPopup());
    EXPECT_FALSE (queue.hasCriticalIssue());

    // Neither valid nor critical, so it is queued but gives no reason for a popup.
    queue.addIssue (std::make_shared<NamedIssue> ("lapsed", false), false, false);
    EXPECT_FALSE (queue.shouldShowPopup());

    queue.addIssue (std::make_shared<NamedIssue> ("valid", true), false, false);
    EXPECT_TRUE (queue.shouldShowPopup());
    EXPECT_FALSE (queue.hasCriticalIssue());

    // Index 1 is the valid issue, since it was inserted behind the current "lapsed" one. Taking it
    // out leaves the critical issue added next as the sole reason for a popup.
    queue.removeIssue (queue.getIssues()[1]);
    queue.addIssue (std::make_shared<NamedIssue> ("Lapsed but critical", false), false, false);
    EXPECT_TRUE (queue.shouldShowPopup());
    EXPECT_TRUE (queue.hasCriticalIssue());
}

TEST_F (IssueQueueTest, ListenersOnTheMessageThreadReadTheChangedQueue)
{
    // As the issue view does: on every change it reads the queue.
    juce::StringArray seen;
    HVXMessageListener view (&processor);
    view.subscribe (MessageNames::actionableIssueQueueChanged);
    view.onMessage = [&] (const HVXMessage*) {
        seen.add (juce::String (queue.getCurrentIssueNumber()) + "/" + juce::String (queue.getNumIssues()) + " "
                  + currentName());
    };

    queue.addIssue (std::make_shared<NamedIssue> ("a"), true, true);
    queue.addIssue (std::make_shared<NamedIssue> ("b"), true, true);
    queue.stepCurrent (false);
    queue.removeIssue (queue.getCurrentIssue());

    // Traced: a is added as 1 of 1; b takes the position as 2 of 2; stepping on from the last
    // wraps to a, 1 of 2; removing a leaves b. The entries are compared without pumping messages,
    // so on this thread the listener must have run inside each call, after the queue had changed.
    EXPECT_EQ (seen, juce::StringArray ({ "1/1 a", "2/2 b", "1/2 a", "1/1 b" }));
}

TEST_F (IssueQueueTest, ListenersRunWithoutTheQueueLocked)
{
    // A listener that waits for another thread which uses the queue must not stall: the queue
    // posts only after releasing its lock, for every operation that posts.
    std::vector<bool> otherThreadGotIn;
    HVXMessageListener view (&processor);
    view.subscribe (MessageNames::actionableIssueQueueChanged);
    view.subscribe (MessageNames::showActionableIssuePopup);
    view.onMessage = [&] (const HVXMessage*) {
        juce::WaitableEvent done;
        // The queue is used from a second thread because a re-entrant lock would let the posting
        // thread in again and hide that it was still held.
        std::thread other ([&] {
            queue.getNumIssues();
            done.signal();
        });

        // The time limit, in milliseconds, turns a stall into a false entry in the list.
        otherThreadGotIn.push_back (done.wait (2000));
        other.join();
    };

    auto a = std::make_shared<NamedIssue> ("a");
    auto b = std::make_shared<NamedIssue> ("b");
    queue.addIssue (a, true, true);                                   // changed, popup
    queue.addIssue (b, true, true);                                   // changed, popup
    queue.addIssue (std::make_shared<NamedIssue> ("a"), true, false); // duplicate: popup
    queue.showIssue (a);
    queue.stepCurrent (false);
    queue.removeIssue (b);

    // Eight messages: two for each of the first two adds, one for the duplicate, and one each for
    // showing, stepping and removing. The length check also catches a message that never came.
    EXPECT_EQ (otherThreadGotIn, std::vector<bool> (8, true));
}

TEST_F (IssueQueueTest, QueueWithoutBusPostsNothingAndStillWorks)
{
    // Without a processor there is no way to a bus, yet the queue operations must work as usual.
    HVXActionableIssueManager quiet (nullptr);
    auto issue = std::make_shared<NamedIssue> ("a");

    quiet.addIssue (issue, true, true);
    quiet.stepCurrent (true);
    EXPECT_EQ (quiet.getCurrentIssue(), issue);
    quiet.removeIssue (issue);
    EXPECT_FALSE (quiet.hasIssues());
    EXPECT_TRUE (messages.isEmpty());
}

//==============================================================================
class EnsureFolderWritableTest : public varnel::test::TempDataRootTest
{
protected:
    FakeProcessorInterface processor;
    // Knows the processor, but the processor does not know it until a test assigns the pointer.
    // The last test of this fixture depends on that link being absent.
    HVXActionableIssueManager queue { &processor };
};

TEST_F (EnsureFolderWritableTest, WritableFolderQueuesNothing)
{
    processor.actionableIssueManager = &queue;

    EXPECT_TRUE (HVXActionableIssueManager::ensureFolderWritable (&processor, dataRoot()));
    EXPECT_FALSE (queue.hasIssues());
}

TEST_F (EnsureFolderWritableTest, UnwritableFolderQueuesAPermissionsIssueWithAPopup)
{
    processor.actionableIssueManager = &queue;

    // The access check fails when the folder's parent does not exist (whoever runs the test).
    const auto folder = dataRoot().getChildFile ("Missing/SubPresets");
    EXPECT_FALSE (HVXActionableIssueManager::ensureFolderWritable (&processor, folder));

    ASSERT_EQ (queue.getNumIssues(), 1);
    const auto issue = std::dynamic_pointer_cast<HVXIssues::DiskPermissionsFailed> (queue.getCurrentIssue());
    ASSERT_NE (issue, nullptr);
    // The issue names the folder's parent, here "Missing", and not "SubPresets" itself.
    EXPECT_EQ (issue->getLocation(), folder.getParentDirectory());
    EXPECT_EQ (issue->getProcessorInterface(), &processor);

    // Asking again does not queue the same problem twice.
    EXPECT_FALSE (HVXActionableIssueManager::ensureFolderWritable (&processor, folder));
    EXPECT_EQ (queue.getNumIssues(), 1);
}

TEST_F (EnsureFolderWritableTest, WithoutProcessorOrQueueNothingIsQueued)
{
    const auto folder = dataRoot().getChildFile ("Missing/SubPresets");

    EXPECT_FALSE (HVXActionableIssueManager::ensureFolderWritable (nullptr, folder));
    // This folder passes the check when a processor is given, so the false answer here comes from
    // the null processor alone.
    EXPECT_FALSE (HVXActionableIssueManager::ensureFolderWritable (nullptr, dataRoot()));

    // A processor that holds no queue yet: the answer stands, nothing to queue into.
    EXPECT_FALSE (HVXActionableIssueManager::ensureFolderWritable (&processor, folder));
    EXPECT_FALSE (queue.hasIssues());
}

//==============================================================================
// Worker threads raise issues (many of them repeatedly) and clear issue types, while the message
// thread steps, shows and removes, and a view listening on the bus reads the queue on every
// change. Meant to run under ThreadSanitizer as well: no data race, no lost or doubled issue.
TEST_F (IssueQueueTest, StressWorkersAddWhileTheMessageThreadStepsAndRemoves)
{
    constexpr int numWorkers = 4;
    constexpr int addsPerWorker = 400;
    // An upper bound, not the exact number. Of the keys 0 to 59, the 15 with remainder 3 all
    // become the support-folder issue with its one fixed key, so at most 45 + 1 = 46 different
    // issues can be queued.
    constexpr int numDistinctKeys = 60;

    std::atomic<int> viewReads { 0 };
    HVXMessageListener view (&processor);
    view.subscribe (MessageNames::actionableIssueQueueChanged);
    view.subscribe (MessageNames::showActionableIssuePopup);
    view.onMessage = [&] (const HVXMessage*) {
        // What the issue view and its navigator read on every change.
        const auto all = queue.getIssues();
        // Workers may change the queue between these calls, so the values are checked one by one
        // and never against each other. A hash of 0 would mean that an issue became visible before
        // it was fully accepted.
        const auto current = queue.getCurrentIssue();
        EXPECT_LE (queue.getCurrentIssueNumber(), numDistinctKeys);
        EXPECT_TRUE (current == nullptr || current->keyHash != 0);
        viewReads.fetch_add (1);
    };

    std::atomic<int> finishedWorkers { 0 };
    std::vector<std::thread> workers;

    for (int w = 0; w < numWorkers; ++w)
    {
        // The index is copied because the loop goes on changing it while the thread runs.
        // Everything else is captured by reference and outlives the workers, which are joined
        // below.
        workers.emplace_back ([&, w] {
            // Fixed, different seeds give each worker its own repeatable sequence; how the threads
            // interleave still varies.
            std::mt19937 random ((unsigned) w + 1);

            for (int i = 0; i < addsPerWorker; ++i)
            {
                const auto key = (int) (random() % numDistinctKeys);
                IssuePtr issue;

                switch (key % 4)
                {
                    case 0: issue = std::make_shared<NamedIssue> ("issue " + juce::String (key)); break;
                    case 1: issue = std::make_shared<NamedIssue> ("Critical " + juce::String (key)); break;
                    case 2:
                        issue = std::make_shared<HVXIssues::YesNo> (
                            &processor, "Question " + juce::String (key), "", "",
                            [] {}, nullptr, "Yes", "No");
                        break;
                    default: issue = std::make_shared<MissingSupportFolder>(); break;
                }

                // Asks for a popup about half the time and for a notification in three of four
                // cases, so that all combinations occur.
                queue.addIssue (issue, (random() & 1) != 0, (random() & 3) != 0);

                // Worker-side readers and removers, as the request manager clears its own types.
                if (i % 50 == 49)
                    queue.removeYesNoIssues();
                else if (i % 7 == 0)
                    queue.hasCriticalIssue();
            }

            finishedWorkers.fetch_add (1);
        });
    }

    std::mt19937 random (99);

    while (finishedWorkers.load() < numWorkers)
    {
        switch (random() % 5)
        {
            case 0: queue.stepCurrent (false); break;
            case 1: queue.stepCurrent (true); break;
            // The current issue may be null when the queue is empty, or already gone when the call
            // arrives; both must be harmless.
            case 2: queue.removeIssue (queue.getCurrentIssue()); break;
            case 3:
            {
                // Works on a local copy, so the index stays in range while workers add and remove.
                // The chosen issue may have left the queue by then, and showing it then changes
                // nothing.
                const auto all = queue.getIssues();
                if (! all.empty())
                    queue.showIssue (all[random() % all.size()]);
                break;
            }
            default: queue.shouldShowPopup(); break;
        }

        // Gives messages raised by the workers a chance to reach the listeners while the queue is
        // still being changed.
        varnel::test::pumpMessages (1);
    }

    for (auto& worker : workers)
        worker.join();

    // Comes after the joins, when no worker can post any more. Messages still waiting are
    // delivered here, so that they are not counted among those of the final removals.
    varnel::test::pumpMessages (200);

    // The queue is whole: distinct keys, every hash matches its key, the current issue is queued.
    const auto all = queue.getIssues();
    std::set<std::uint64_t> hashes;

    for (const auto& issue : all)
    {
        EXPECT_EQ (issue->keyHash, HVXActionableIssueManager::hashKey (issue->getKey()));
        // The insertion fails for a hash already seen, which exposes an issue queued twice.
        EXPECT_TRUE (hashes.insert (issue->keyHash).second) << issue->getTitle();
    }

    EXPECT_LE ((int) all.size(), numDistinctKeys);
    EXPECT_EQ (queue.getNumIssues(), (int) all.size());

    if (all.empty())
    {
        EXPECT_EQ (queue.getCurrentIssue(), nullptr);
        EXPECT_EQ (queue.getCurrentIssueNumber(), 0);
    }
    else
    {
        const auto number = queue.getCurrentIssueNumber();
        // These two stop the test before the number is used as an index; number 1 stands for
        // element 0.
        ASSERT_GE (number, 1);
        ASSERT_LE (number, (int) all.size());
        EXPECT_EQ (queue.getCurrentIssue(), all[(std::size_t) number - 1]);
    }

    // Guards against a run in which the view was never called and its checks proved nothing.
    EXPECT_GT (viewReads.load(), 0);

    // Everything left can be removed again, one message each.
    messages.clear();
    for (const auto& issue : all)
        queue.removeIssue (issue);

    EXPECT_FALSE (queue.hasIssues());
    // The removal that empties the queue must post as well, so the count equals the number of
    // issues.
    EXPECT_EQ (messages.size(), (int) all.size());
}
} // namespace
