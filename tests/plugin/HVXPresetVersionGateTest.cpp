/*
 * Checks which presets are refused because of their version, and that a refusal leaves everything
 * else alone. The fixture wires a real message bus, issue queue and preset manager to a fake
 * processor, so a load shows itself in the messages heard, the fade calls the fake counts and the
 * loaded-preset record. The table test sends small preset trees through the preset actions and
 * reads those places after each load. The other test reads the record before anything has been
 * loaded.
 */
#include "HVXAssets.h"
#include "foundation/HVXActionableIssueManager.h"
#include "foundation/HVXMessageListener.h"
#include "foundation/HVXMessageManager.h"
#include "foundation/HVXSharedVocabulary.h"
#include "plugin/HVXPresetActions.h"
#include "plugin/HVXPresetManager.h"
#include "support/FakeProcessorInterface.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>

namespace
{
using varnel::test::FakeProcessorInterface;

// Builds a bare preset: a root with a Meta child for the version and an empty App_State child.
juce::ValueTree presetOfVersion (const juce::var& version)
{
    juce::ValueTree preset ("VarnelFilter");
    juce::ValueTree meta ("Meta");

    // A void version leaves the property out altogether. An empty string is another case: the
    // property is there, with nothing in it.
    if (! version.isVoid())
        meta.setProperty ("VERSION", version, nullptr);

    preset.appendChild (meta, nullptr);
    preset.appendChild (juce::ValueTree ("App_State"), nullptr);
    return preset;
}

// The gate alone, over a processor that holds only a bus, an issue queue and a preset manager.
class PresetVersionGateTest : public varnel::test::TempDataRootTest
{
protected:
    // The managers are already built when this body runs, each knowing only the processor's
    // address. The pointers are filled in first and the subscriptions follow, because the listener
    // too was given the processor and not the bus.
    PresetVersionGateTest()
    {
        processor.messageManager = &bus;
        processor.actionableIssueManager = &queue;
        processor.presetManager = &presets;

        for (const auto& name : { MessageNames::presetLoadStarted, MessageNames::performPresetLoadStateValidations,
                                  MessageNames::presetLoadFinished })
            listener.subscribe (name);

        listener.onMessage = [this] (const HVXMessage* message) { messages.add (message->name); };
    }

    // Declared before the managers and the listener because they take its address while they are
    // built. Members go in reverse order, so it also outlives them.
    FakeProcessorInterface processor;
    HVXMessageManager bus { &processor };
    HVXActionableIssueManager queue { &processor };
    HVXPresetManager presets { &processor };
    HVXMessageListener listener { &processor };
    juce::StringArray messages;
};

// Only the first number decides: 1.99.0 is newer than the program's 1.4.0 and still loads, while
// 2.0.0 is refused.
TEST_F (PresetVersionGateTest, OnlyANewerMajorVersionOfThreeNumbersIsRefusedWithTheUpdateIssue)
{
    struct Case
    {
        juce::var version;      // void: no "VERSION" at all
        juce::String refusedAs; // the major version the issue names; empty when the preset loads
    };

    const Case cases[] {
        { "2.0.0", "v2" },
        { "2.1.0", "v2" },
        { "10.0.3", "v10" },
        { "02.0.0", "v02" },
        { "3..", "v3" }, // empty parts read as 0
        { "1.99.0", {} },
        { "1.9.9", {} },
        { "1.4.0", {} },
        { "1.4.1", {} },
        { "0.9.0", {} },
        // Versions that cannot be compared load, newer-looking or not.
        { "2", {} },
        { "2.0", {} }, // two parts
        { "1.0", {} },
        { "2.0.0.0", {} }, // four parts
        { "2.0.0b", {} },  // a letter
        { "2.0.0-beta", {} },
        { " 2.0.0", {} },
        { "1..4", {} }, // comparable, and of the program's major
        { "a.b.c", {} },
        { "", {} },          // present but empty
        { juce::var(), {} }, // missing: reads as 0.0.0
    };

    for (const auto& c : cases)
    {
        // One fixture serves all the rows, so whatever the last load left is cleared first.
        // Otherwise the issue queued for 3.. would still be there when 1.99.0 expects an empty
        // queue.
        queue.removeIssuesOfType<HVXIssues::IssueBase>();
        messages.clear();
        processor.fadeOutAndWaitCalls = processor.resumeWithFadeInCalls = 0;
        *presets.getLoadedPresetInfo() = {};

        const auto loaded = presets.getPresetActions()->loadPresetState (presetOfVersion (c.version), false,
                                                                         "/p/Warm.xml", "Warm", "id-1", "Pack");
        const auto& record = *presets.getLoadedPresetInfo();
        const auto label = c.version.toString();

        if (c.refusedAs.isEmpty())
        {
            EXPECT_TRUE (loaded) << label;
            EXPECT_EQ (queue.getNumIssues(), 0) << label;
            // One message for each of the three names subscribed to; their order is not checked.
            EXPECT_EQ (messages.size(), 3) << label;
            EXPECT_EQ (processor.fadeOutAndWaitCalls, 1) << label;
            EXPECT_EQ (processor.resumeWithFadeInCalls, 1) << label;
            EXPECT_TRUE (record.isLoaded) << label;
            EXPECT_EQ (record.name, "Warm") << label;
            // This is the program's version, not the preset's: it reads 1.4.0 for the 0.9.0 preset
            // as well.
            EXPECT_EQ (record.version, "1.4.0") << label;
            continue;
        }

        // A refusal does nothing else: no message, no fade, the record untouched.
        EXPECT_FALSE (loaded) << label;
        EXPECT_TRUE (messages.isEmpty()) << label;
        EXPECT_EQ (processor.fadeOutAndWaitCalls, 0) << label;
        EXPECT_EQ (processor.resumeWithFadeInCalls, 0) << label;
        EXPECT_FALSE (record.isLoaded) << label;
        // Default and NA are what a record holds before any load, so the names passed to the
        // refused load were not written.
        EXPECT_EQ (record.name, "Default") << label;
        EXPECT_EQ (record.uid, "NA") << label;

        // Asserted, not just expected, because the lines below dereference the current issue.
        ASSERT_EQ (queue.getNumIssues(), 1) << label;
        const auto issue = queue.getCurrentIssue();
        EXPECT_EQ (issue->getTitle(), "Update required");
        // The major is quoted as the preset spells it, so 02.0.0 asks for v02.
        EXPECT_EQ (issue->getMessage(), "This preset requires Varnel Filter " + c.refusedAs + " or later to load.");
        EXPECT_EQ (issue->getQuestion(), "Please update and try again.");

        // The update illustration, 330 by 70 like every issue card's picture.
        const auto icon = issue->getIcon();
        // The pointers are compared, not the text: the icon has to refer to the embedded asset
        // itself.
        EXPECT_EQ (icon.svgData, HVXAssets::issueIllustrationUpdate_svg) << label;
        EXPECT_EQ (icon.svgSize, (std::uint64_t) HVXAssets::issueIllustrationUpdate_svgSize) << label;
        EXPECT_TRUE (juce::String (icon.svgData, (size_t) icon.svgSize).contains ("viewBox=\"0 0 330 70\"")) << label;
    }
}

TEST_F (PresetVersionGateTest, AFreshManagerRecordsNoPresetAndTheProgramVersion)
{
    const auto& record = *presets.getLoadedPresetInfo();

    // The record, the favourites and the tag index each carry a pointer back to the processor, set
    // by construction alone.
    EXPECT_EQ (record.processor, &processor);
    EXPECT_EQ (record.path, "");
    EXPECT_EQ (record.name, "Default");
    EXPECT_EQ (record.uid, "NA");
    EXPECT_EQ (record.pack, "");
    EXPECT_EQ (record.version, "1.4.0");
    EXPECT_FALSE (record.isLoaded);
    EXPECT_EQ (presets.getFavourites()->processor, &processor);
    EXPECT_EQ (presets.getPresetTagIndex()->processor, &processor);
    EXPECT_NE (presets.getPresetActions(), nullptr);
    EXPECT_NE (presets.getSubPresetActions(), nullptr);
}
} // namespace
