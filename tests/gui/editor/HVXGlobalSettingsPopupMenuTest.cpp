/*
 * Checks the global settings menu by its numbered outline and by running item actions directly,
 * without showing a menu. The fixture supplies the processor, the filter node and the list of
 * posted messages; a test prepares settings or preset files, builds the menu, picks items by id
 * and then looks at settings, messages, issues or launched links. Ids run on through the submenus,
 * so the expected outline and the numbers passed to the tests' helper must change together when an
 * item is added or moved. Developer mode has to be on before the items are built, since its
 * section is created at that point.
 */
#include "EditorFixture.h"
#include "MenuOutline.h"

#include "foundation/HVXFolderRevealer.h"
#include "foundation/HVXGlobalInfo.h"
#include "foundation/HVXIssueYesNo.h"
#include "foundation/HVXLogger.h"
#include "foundation/HVXWebLinkOpener.h"
#include "gui/editor/HVXGlobalSettingsPopupMenu.h"
#include "gui/editor/HVXMainView.h"
#include "gui/editor/HVXSubPresetResaver.h"
#include "gui/editor/VarnelFilterAudioProcessorEditor.h"

using namespace varnel::test;

namespace
{
// Two spaces of indent stand for one submenu level. Separators and submenu headings carry no
// number, so a row's index here is not its item id.
const juce::StringArray ordinaryMenu {
    "1 Initialize preset",
    "2 Show user presets",
    "-",
    "3 View manual",
    "Support >",
    "  4 Get help",
    "  -",
    "  5 View logs",
    "  Log settings >",
    "    6 Log crash reports",
    "    -",
    "    7 Trace",
    "    8 Debug",
    "    9 Info",
    "    10 Warning",
    "    11 Error",
    "    12 Focus",
    "-",
    "Window size >",
    "  13 50%",
    "  14 60%",
    "  15 70%",
    "  16 80%",
    "  17 90%",
    "  18 100%",
    "  19 110%",
    "  20 125%",
    "  21 150%",
    "  22 175%",
    "  23 200%",
    "Frame rate >",
    "  24 Low",
    "  25 Medium",
    "  26 High",
    "27 Enable OpenGL",
    "-",
};

class GlobalSettingsPopupMenuTest : public EditorFixture
{
protected:
    // The caller owns the menu, which can outlive many settings changes: its ticks are brought up
    // to date separately from its items.
    std::unique_ptr<HVXGlobalSettingsPopupMenu> buildMenu()
    {
        auto menu = std::make_unique<HVXGlobalSettingsPopupMenu> (&processor);
        menu->buildItems (kind, filterNodeId);
        return menu;
    }

    // The item's action, as JUCE runs it after the menu closed.
    static void choose (HVXGlobalSettingsPopupMenu& menu, int itemId)
    {
        // A failed ASSERT leaves only this helper, not the calling test, so the test goes on to
        // its own checks.
        const auto* item = findMenuItem (menu, itemId);
        ASSERT_NE (item, nullptr) << itemId;
        ASSERT_TRUE (item->action != nullptr) << itemId;
        item->action();
    }

    static juce::StringArray tickedItems (HVXGlobalSettingsPopupMenu& menu)
    {
        // Ticks are stored in the items, so they must be refreshed before the outline is taken. A
        // submenu heading is also marked when something below it is ticked, hence the filter on
        // ">"; "    9 Info [x]" comes out as "9 Info".
        menu.refreshTicks();
        juce::StringArray ticked;
        for (const auto& line : outlineMenu (menu))
            if (line.endsWith ("[x]") && ! line.contains (">"))
                ticked.add (line.trim().upToLastOccurrenceOf (" [x]", false, false));
        return ticked;
    }

    void enterDeveloperMode()
    {
        auto& settings = processor.getGlobalInfoObject();
        // This replaces the whole settings file, so call it before setting anything else and
        // before building the menu.
        settings.getSettingsFile().replaceWithText ("<GLOBAL_INFO DEV_FEATURES_MODE=\"1\" ENABLE_OPEN_GL=\"1\"/>");
        settings.load();
    }

    HVXGlobalInfoInterface& settings() { return *processor.getGlobalInfo(); }
};

TEST_F (GlobalSettingsPopupMenuTest, OneIdSpaceAcrossTheSubmenus)
{
    const auto menu = buildMenu();
    auto outline = outlineMenu (*menu);

    // Which items are ticked depends on the settings, while this test is about ids and texts; a
    // line without a mark is kept whole.
    for (auto& line : outline)
        line = line.upToLastOccurrenceOf (" [x]", false, false);

    EXPECT_EQ (outline, ordinaryMenu);
    // One predicate for each numbered item, the same count as the last id.
    EXPECT_EQ (menu->getTickPredicates().size(), 27u);
}

TEST_F (GlobalSettingsPopupMenuTest, DeveloperSectionContinuesTheNumbering)
{
    enterDeveloperMode();
    const auto menu = buildMenu();
    const auto outline = outlineMenu (*menu);

    // A plug-in, not the standalone application: the two test-sample entries are left out.
    EXPECT_EQ (outline.size(), ordinaryMenu.size() + 3);
    // The ordinary outline ends in a separator, so the row at its size is the first developer
    // item.
    EXPECT_EQ (outline[ordinaryMenu.size()], "28 Dev | Processor profiling");
    EXPECT_EQ (outline[ordinaryMenu.size() + 1], "29 Dev | Take screenshot");
    EXPECT_EQ (outline[ordinaryMenu.size() + 2], "30 Dev | Resave all subpresets");

    // The flag exists from the first build on, switched off.
    EXPECT_TRUE (settings().hasDevFeature (GlobalSettingsKeys::processorProfiling));
    // enterDeveloperMode() wrote no such flag, so building the menu is what created it.
    EXPECT_FALSE (tickedItems (*menu).contains ("28 Dev | Processor profiling"));

    // Each choice flips the flag and posts its new value: 1 for this one, 0 for the next.
    choose (*menu, 28);
    EXPECT_TRUE (tickedItems (*menu).contains ("28 Dev | Processor profiling"));
    choose (*menu, 28);
    choose (*menu, 29);
    EXPECT_EQ (posted, juce::StringArray ({ "PROCESSOR_PROFILING_CHANGED 1", "PROCESSOR_PROFILING_CHANGED 0",
                                            "TAKE_UI_SCREENSHOT" }));
}

TEST_F (GlobalSettingsPopupMenuTest, DeveloperFlagItemsNeedAnUpperSnakeCaseKeyAndTheMode)
{
    // The processor is not in developer mode yet, so the call adds no item even with a valid key.
    HVXGlobalSettingsPopupMenu outsideTheMode (&processor);
    outsideTheMode.addDevFeatureItem (GlobalSettingsKeys::processorProfiling, {});
    EXPECT_EQ (outsideTheMode.getNumItems(), 0);

    enterDeveloperMode();
    HVXGlobalSettingsPopupMenu menu (&processor);

    for (const auto* key : { "lower_case", "WITH SPACE", "Mixed_Case" })
        menu.addDevFeatureItem (key, {});

    EXPECT_EQ (menu.getNumItems(), 0);
    // A refused key is not written to the settings either.
    EXPECT_FALSE (settings().hasDevFeature ("WITH SPACE"));

    menu.addDevFeatureItem (GlobalSettingsKeys::playStandaloneTestSample, {});
    // A fresh menu starts its ids at 1. The label is made from the key: underscores become spaces
    // and only the first word is capitalised, but MIDI, UI and BPM stay in capitals.
    menu.addDevFeatureItem ("MIDI_UI_BPM_CHECK", {});
    EXPECT_EQ (outlineMenu (menu), juce::StringArray ({ "1 Dev | Play standalone test sample", "2 Dev | MIDI UI BPM check" }));
    choose (menu, 1);
    EXPECT_TRUE (settings().isDevFeatureEnabled (GlobalSettingsKeys::playStandaloneTestSample));
    // With an empty second argument the item flips its flag and posts nothing.
    EXPECT_TRUE (posted.isEmpty());
}

TEST_F (GlobalSettingsPopupMenuTest, TicksFollowTheSettingsAtEveryShowing)
{
    const auto menu = buildMenu();
    auto& tree = settings().getValueTree();

    // A void value means that the key is absent. Ids follow from the indices: log level 2 ticks
    // item 7 + 2 = 9 and frame rate index 2 ticks 24 + 2 = 26. A scale of 1.005 still counts as
    // 100%, while 1.3 lies too far from both 125% and 150% to tick either; a missing frame rate
    // ticks "Low".
    const struct
    {
        juce::var scale, frameRate, openGl, crashLog;
        int logLevel;
        juce::StringArray ticked;
    } cases[] = {
        { 1.1, 2, true, false, 2, { "9 Info", "19 110%", "26 High", "27 Enable OpenGL" } },
        { 1.005, 1, false, true, 3, { "6 Log crash reports", "10 Warning", "18 100%", "25 Medium" } },
        // A dragged size between the table's factors, and settings without the keys.
        { 1.3, {}, {}, {}, 5, { "12 Focus", "24 Low" } },
    };

    // One menu serves all the cases, which proves that ticks come from the current settings and
    // not from those at build time.
    for (const auto& c : cases)
    {
        for (const auto& [key, value] : { std::pair { GlobalSettingsKeys::editorScaleFactor, c.scale },
                                          std::pair { GlobalSettingsKeys::frameRateIndex, c.frameRate },
                                          std::pair { GlobalSettingsKeys::enableOpenGl, c.openGl },
                                          std::pair { GlobalSettingsKeys::crashLog, c.crashLog } })
        {
            // Storing a void value would leave the key in the tree, so an absent key needs a real
            // removal.
            if (value.isVoid())
                tree.removeProperty (key, nullptr);
            else
                tree.setProperty (key, value, nullptr);
        }

        // The level goes to the logger and not into the tree, so the tick has to come from the
        // logger.
        processor.getLogger()->setLogLevel (c.logLevel);
        EXPECT_EQ (tickedItems (*menu), c.ticked) << c.scale.toString();
    }
}

// A hand-edited "ENABLE_OPEN_GL" is read from its text as juce::var converts it: "0" is off, "YES"
// on; the item's tick is the menu's own reading of the flag.
TEST_F (GlobalSettingsPopupMenuTest, TheOpenGlItemReadsAnEditedSettingFromItsText)
{
    const auto menu = buildMenu();
    auto& store = processor.getGlobalInfoObject();

    // "abc" is neither a non-zero number nor a word that juce::var takes as true, so it reads as
    // off.
    for (const auto& [text, ticked] : { std::pair { "0", false }, std::pair { "YES", true }, std::pair { "abc", false } })
    {
        SCOPED_TRACE (text);
        ASSERT_TRUE (store.getSettingsFile().replaceWithText (juce::String ("<GLOBAL_INFO ENABLE_OPEN_GL=\"") + text + "\"/>"));
        store.load();
        EXPECT_EQ (tickedItems (*menu).contains ("27 Enable OpenGL"), ticked);
    }
}

// An index outside the frame-rate table (only an edited file holds one) stays in the file; the
// editor keeps the rate it had (60 frames per second from the start) and no rate is ticked.
TEST_F (GlobalSettingsPopupMenuTest, AFrameRateIndexOutsideTheTableTicksNoRateAndStaysInTheFile)
{
    const auto file = settings().getSettingsFile();
    ASSERT_TRUE (file.replaceWithText ("<GLOBAL_INFO FRAME_RATE_INDEX=\"5\"/>"));

    {
        // The editor lives only in this inner block, so the last check also covers whatever its
        // destruction might write to the file.
        const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        auto* shell = dynamic_cast<VarnelFilterAudioProcessorEditor*> (editor.get());
        ASSERT_NE (shell, nullptr);

        // The table has the indices 0 to 2, so 5 selects nothing and the interval stays at about
        // 16.7 ms.
        EXPECT_EQ (shell->getMainView().getFrameIntervalMs(), 1000.0 / 60.0);
        const auto menu = buildMenu();
        const auto ticked = tickedItems (*menu);

        for (const auto* rate : { "24 Low", "25 Medium", "26 High" })
            EXPECT_FALSE (ticked.contains (rate)) << ticked.joinIntoString (", ");

        EXPECT_EQ (juce::ValueTree::fromXml (file.loadFileAsString())["FRAME_RATE_INDEX"].toString(), "5");
    }

    EXPECT_EQ (juce::ValueTree::fromXml (file.loadFileAsString())["FRAME_RATE_INDEX"].toString(), "5");
}

TEST_F (GlobalSettingsPopupMenuTest, SettingItemsWriteAndAnnounce)
{
    const auto menu = buildMenu();
    // Known starting values for the toggles below. Writing them directly posts no message, as the
    // list at the end shows.
    settings().setProperty (GlobalSettingsKeys::enableOpenGl, true);
    settings().setProperty (GlobalSettingsKeys::crashLog, false);

    choose (*menu, 27);
    // The fallback is the opposite of the expected value here and in the toggle checks below, so a
    // missing key fails the test instead of passing by accident.
    EXPECT_FALSE ((bool) settings().getProperty (GlobalSettingsKeys::enableOpenGl, true));
    choose (*menu, 27);
    EXPECT_TRUE ((bool) settings().getProperty (GlobalSettingsKeys::enableOpenGl, false));

    // Item 21 is "150%", stored as the factor 1.5 and not as a percentage or an index.
    choose (*menu, 21);
    EXPECT_EQ ((double) settings().getProperty (GlobalSettingsKeys::editorScaleFactor, {}), 1.5);

    // The frame rate takes effect at once, with no message.
    choose (*menu, 25);
    EXPECT_EQ ((int) settings().getProperty (GlobalSettingsKeys::frameRateIndex, {}), 1);
    EXPECT_DOUBLE_EQ (settings().getFrameRate(), 30.0);

    // Item 10 is "Warning", level 10 - 7 = 3. The choice must reach both the running logger and
    // the stored settings.
    choose (*menu, 10);
    EXPECT_EQ (processor.getLogger()->getLogLevel(), 3);
    EXPECT_EQ ((int) settings().getProperty (GlobalSettingsKeys::logLevel, {}), 3);

    choose (*menu, 6);
    EXPECT_TRUE ((bool) settings().getProperty (GlobalSettingsKeys::crashLog, false));
    EXPECT_TRUE (processor.getLogger()->isCrashHandlerInstalled());
    // The second choice must take the handler down again, not just clear the setting.
    choose (*menu, 6);
    EXPECT_FALSE (processor.getLogger()->isCrashHandlerInstalled());

    EXPECT_EQ (posted, juce::StringArray ({ "ENABLE_OPEN_GL_CHANGED", "ENABLE_OPEN_GL_CHANGED",
                                            "EDITOR_SCALE_FACTOR_CHANGED" }));
}

TEST_F (GlobalSettingsPopupMenuTest, PagesAndFoldersGoThroughThePluginsOwnLaunchers)
{
    juce::StringArray opened;
    // The overrides collect links and files in lists instead of opening them on the desktop. They
    // have to be in place before any item is chosen.
    HVXWebLinkOpener::ScopedOverride browser ([&] (const juce::URL& link) { opened.add (link.toString (false)); return true; });
    juce::Array<juce::File> revealed;
    HVXFolderRevealer::ScopedOverride fileBrowser ([&] (const juce::File& item) { revealed.add (item); });
    // With the folder gone, "Show user presets" has to create it before revealing it, which the
    // directory check below confirms.
    hvx::getUserSubPresetFolder (kind).deleteRecursively();
    const auto menu = buildMenu();

    for (const int itemId : { 2, 3, 4, 5 })
        choose (*menu, itemId);

    EXPECT_EQ (opened, juce::StringArray ({ "https://www.halvane.com/varnel-filter-manual", "https://www.halvane.com/support" }));
    // Items 3 and 4 open pages, so the two reveals come from item 2 and item 5, in that order.
    ASSERT_EQ (revealed.size(), 2);
    EXPECT_EQ (revealed[0], hvx::getUserSubPresetFolder (kind));
    EXPECT_TRUE (revealed[0].isDirectory());
    // The log item reveals the file itself, not the folder around it.
    EXPECT_EQ (revealed[1], HVXLogger::getLogFile());
}

TEST_F (GlobalSettingsPopupMenuTest, InitializePresetLoadsTheDefaultUnderAFade)
{
    // Starts from a mode other than the 12 in the file, so the load is visible in the node.
    nodeState().setProperty ("FilterMode", 3, nullptr);
    // Saved where case does not count, the file name may come in any case.
    writeSubPreset ("User/Default.XML", 12);
    const auto menu = buildMenu();

    choose (*menu, 1);

    EXPECT_EQ ((int) nodeState()["FilterMode"], 12);
    EXPECT_EQ (posted, juce::StringArray ("SUB_PRESET_LOAD_FINISHED Varnel Filter"));
    EXPECT_TRUE (issueTitles().isEmpty());
}

TEST_F (GlobalSettingsPopupMenuTest, InitializePresetWithoutAUsableDefaultChangesNothing)
{
    nodeState().setProperty ("FilterMode", 3, nullptr);
    // A snapshot of the whole node state, so that even a partial load would show up in the
    // comparison at the end.
    const auto before = nodeState().toXmlString();
    const auto menu = buildMenu();

    choose (*menu, 1);
    // Choosing the item again while the issue stands must not add a second one: the list below
    // holds a single title.
    choose (*menu, 1);
    EXPECT_EQ (issueTitles(), juce::StringArray ("Default Preset Not Found"));
    EXPECT_EQ (processor.getActionableIssueManager()->getCurrentIssue()->getQuestion(),
               "Please save a \"DEFAULT\" preset and try again.");

    // Malformed text, a preset of another kind, and a sub-preset without its node section.
    for (const auto* text : { "<HVXVarnelFilterNode><Node_Pro", "<VarnelFilter/>", "<HVXVarnelFilterNode><Meta/></HVXVarnelFilterNode>" })
    {
        hvx::getUserSubPresetFolder (kind).getChildFile ("DEFAULT.xml").replaceWithText (text);
        // The file exists now, so the failure is reported under the title "Not Loaded" instead of
        // "Not Found".
        choose (*menu, 1);
    }

    EXPECT_EQ (nodeState().toXmlString(), before);
    EXPECT_TRUE (posted.isEmpty());
    EXPECT_TRUE (issueTitles().contains ("Default Preset Not Loaded"));
}

TEST_F (GlobalSettingsPopupMenuTest, ResaveAsksFirstAndNoChangesNothing)
{
    // Item 30 exists only in developer mode, so the mode comes before buildMenu().
    enterDeveloperMode();
    writeSubPreset ("Factory/A.xml");
    const auto menu = buildMenu();

    choose (*menu, 30);
    const auto issue = processor.getActionableIssueManager()->getCurrentIssue();
    ASSERT_NE (dynamic_cast<HVXIssues::YesNo*> (issue.get()), nullptr);
    EXPECT_EQ (issue->getTitle(), "Resave all subpresets");
    EXPECT_EQ (issue->getMessage(), "This will resave all non-User subpresets to the desktop.");
    EXPECT_EQ (issue->getQuestion(), "Are you sure you wish to continue?");

    const auto buttons = issue->getButtonDescriptions();
    ASSERT_EQ (buttons.size(), 2u);
    EXPECT_EQ (buttons[0].text, "Yes");
    EXPECT_EQ (buttons[1].text, "No");
    // Index 1 is "No". Its handler returns true, yet no message is posted and no output folder
    // appears.
    EXPECT_TRUE (buttons[1].onClick());
    EXPECT_TRUE (posted.isEmpty());
    EXPECT_FALSE (HVXSubPresetResaver::getDesktopOutputFolder (kind).exists());
}

// A plain test without the editor fixture, since the functions it calls are static and need no
// processor.
TEST (GlobalSettingsPopupMenuTexts, LogLevelsAndTestSampleFolder)
{
    juce::StringArray levels;
    for (int level = 0; level < HVXGlobalSettingsPopupMenu::numLogLevels; ++level)
        levels.add (HVXGlobalSettingsPopupMenu::logLevelText (level));
    EXPECT_EQ (levels, juce::StringArray ({ "Trace", "Debug", "Info", "Warning", "Error", "Focus" }));

    TempDataRoot temp;
    const auto checkout = temp.getRoot().getChildFile ("halvane_core");
    // Only a path: the file is never created. The checkout is five parents above it, so the search
    // has to climb out of the bundle and the build folder.
    const auto plugin = checkout.getChildFile ("build/VarnelFilter.vst3/Contents/x86_64-linux/VarnelFilter.so");
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // Without an "audio" folder in the checkout the answer falls back to the user's documents;
    // once that folder is created, the same path gives it instead.
    EXPECT_EQ (HVXGlobalSettingsPopupMenu::findTestSampleStartFolder (plugin), documents);
    checkout.getChildFile ("audio").createDirectory();
    EXPECT_EQ (HVXGlobalSettingsPopupMenu::findTestSampleStartFolder (plugin), checkout.getChildFile ("audio"));
    // A plug-in that lies outside a checkout gets the documents folder as well.
    EXPECT_EQ (HVXGlobalSettingsPopupMenu::findTestSampleStartFolder (temp.getRoot().getChildFile ("x.so")), documents);
}
} // namespace
