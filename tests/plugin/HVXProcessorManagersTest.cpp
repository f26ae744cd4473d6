#include "foundation/HVXAbandonedWork.h"
#include "foundation/HVXActionableIssueManagerInterface.h"
#include "foundation/HVXDataFolders.h"
#include "foundation/HVXGlobalInfo.h"
#include "foundation/HVXGlobalSettingsTable.h"
#include "foundation/HVXGlobalSettingsValues.h"
#include "foundation/HVXIssueNotification.h"
#include "foundation/HVXSessionInfo.h"
#include "foundation/HVXSharedVocabulary.h"
#include "foundation/HVXTextHelpers.h"
#include "foundation/HVXWebLinkOpener.h"
#include "plugin/HVXIssueNoDiskAccess.h"
#include "plugin/HVXPresetManagerInterface.h"
#include "plugin/HVXProcessorSettings.h"
#include "foundation/HVXLogger.h"
#include "foundation/HVXMessageListener.h"
#include "plugin/HVXPresetActions.h"
#include "foundation/HVXThreadPoolManager.h"
#include "online/HVXAnalyticsManager.h"
#include "online/HVXNewSessionFunnel.h"
#include "online/HVXRequestManager.h"
#include "params/HVXModulationManager.h"
#include "online/HVXServiceAddress.h"
#include "online/HVXVersionRecords.h"
#include "support/JuceTestEnvironment.h"
#include "support/LocalHttpServer.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

using namespace varnel::test;

namespace
{
namespace Keys = GlobalSettingsKeys;

juce::File settingsFileUnder (const TempDataRoot& root)
{
    return root.getRoot().getChildFile (JucePlugin_Manufacturer).getChildFile (JucePlugin_Name).getChildFile ("global.settings");
}

juce::StringArray recordLifecycle (const std::function<void()>& run)
{
    juce::StringArray steps;
    const HVXProcessorManagers::ScopedLifecycleRecorder recorder ([&] (const juce::String& step) { steps.add (step); });
    run();
    return steps;
}

void writeSettings (const TempDataRoot& root, const juce::String& xml)
{
    const auto file = settingsFileUnder (root);
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText (xml));
}

juce::StringArray stepsStartingWith (const juce::StringArray& steps, const juce::String& prefix)
{
    juce::StringArray found;
    for (const auto& step : steps)
        if (step.startsWith (prefix))
            found.add (step.fromFirstOccurrenceOf (" ", false, false));
    return found;
}
} // namespace

TEST (ProcessorManagers, AFirstStartWritesTheFourStartUpSettings)
{
    TestProcessor processor;
    auto* settings = processor.getGlobalInfo();

    EXPECT_TRUE ((bool) settings->getProperty (Keys::tooltipState, false));
    EXPECT_EQ ((int) settings->getProperty (Keys::frameRateIndex, -1), 2);
    EXPECT_FALSE ((bool) settings->getProperty (Keys::crashLog, true));
    EXPECT_TRUE ((bool) settings->getProperty (Keys::enableOpenGl, false));

    // Written to the file at once, under the temporary root.
    const auto file = settingsFileUnder (processor.getTempDataRoot());
    ASSERT_TRUE (file.existsAsFile());
    const auto saved = juce::ValueTree::fromXml (file.loadFileAsString());
    EXPECT_EQ ((int) saved[Keys::frameRateIndex], 2);
    EXPECT_FALSE ((bool) saved[Keys::crashLog]);
}

TEST (ProcessorManagers, SettingsAlreadyStoredAreKept)
{
    TempDataRoot root;
    writeSettings (root, R"(<GLOBAL_INFO FRAME_RATE_INDEX="0" TOOLTIP_STATE="0"/>)");

    TestProcessor processor (root);
    EXPECT_EQ ((int) processor.getGlobalInfo()->getProperty (Keys::frameRateIndex, -1), 0);
    EXPECT_FALSE ((bool) processor.getGlobalInfo()->getProperty (Keys::tooltipState, true));
    EXPECT_TRUE ((bool) processor.getGlobalInfo()->getProperty (Keys::enableOpenGl, false));
}

// A settings file edited by hand or written by a later version: each value is read from its text
// where it is used, as JUCE's var converts text, and the file keeps what it held once the instance
// has come and gone.
TEST (ProcessorManagers, SettingsAreReadFromTheirTextAndTheFileKeepsThem)
{
    using Read = std::function<juce::var (TestProcessor&)>;

    // The flags' readers (the tooltip button, the editor, the settings menu) live in the editor's
    // rooms, which this area does not link; their own reading of these texts is checked with them.
    // Here the flags are converted as those readers convert them.
    const auto flag = [] (const juce::Identifier& key) -> Read {
        return [key] (TestProcessor& p) { return (bool) HVXGlobalSettingsTable::read (p.getGlobalInfo(), key); };
    };
    const Read crashHandler = [] (TestProcessor& p) { return p.getLogger()->isCrashHandlerInstalled(); };
    const Read threshold = [] (TestProcessor& p) { return p.getLogger()->getLogLevel(); };
    const Read frameRate = [] (TestProcessor& p) { return p.getGlobalInfo()->getFrameRate(); };
    // The factor as the editor takes it; void where the editor refuses it and takes its fitting size.
    const Read scale = [] (TestProcessor& p) {
        const auto factor = HVXGlobalSettingsValues::readScaleFactor (
            HVXGlobalSettingsTable::read (p.getGlobalInfo(), Keys::editorScaleFactor));
        return factor.has_value() ? juce::var (*factor) : juce::var();
    };
    const Read lastKnown = [] (TestProcessor& p) { return hvx::getLastKnownVersion (&p); };
    const Read lastForced = [] (TestProcessor& p) { return hvx::getLastForcedVersion (&p); };
    const Read lastIgnored = [] (TestProcessor& p) { return hvx::getLastIgnoredVersion (&p); };

    // A version of the longest length kept, and one character more: only an edited file holds that.
    const auto longestVersion = "1.0.0-" + juce::String::repeatedString ("x", HVXGlobalSettingsValues::maxVersionLength - 6);
    const auto tooLongVersion = longestVersion + "x";
    const juce::var none;

    const struct
    {
        const char* key;
        juce::String text;
        Read read;
        juce::var reading;
        const char* afterwards = nullptr; // what the file holds then, when the instance stored the key
    } cases[] = {
        { "TOOLTIP_STATE", "YES", flag (Keys::tooltipState), true },
        { "TOOLTIP_STATE", "2", flag (Keys::tooltipState), true },
        { "TOOLTIP_STATE", "True", flag (Keys::tooltipState), true },
        { "TOOLTIP_STATE", "no", flag (Keys::tooltipState), false },
        { "TOOLTIP_STATE", "abc", flag (Keys::tooltipState), false },
        { "TOOLTIP_STATE", "", flag (Keys::tooltipState), false },
        { "ENABLE_OPEN_GL", "0", flag (Keys::enableOpenGl), false },
        { "CRASH_LOG", "2", crashHandler, true },
        { "CRASH_LOG", "0", crashHandler, false },
        { "LOG_LEVEL", "7", threshold, 7 },
        { "LOG_LEVEL", "-1", threshold, -1 },
        { "LOG_LEVEL", "3abc", threshold, 3, "3" }, // the logger stores the level it read
        { "FRAME_RATE_INDEX", "1abc", frameRate, 30.0 },
        { "FRAME_RATE_INDEX", "5", frameRate, 60.0 },
        { "EDITOR_SCALE_FACTOR", "1.25x", scale, 1.25 },
        { "EDITOR_SCALE_FACTOR", "3.125", scale, 3.125 }, // dragged past the menu's largest size
        { "EDITOR_SCALE_FACTOR", "4.5", scale, none },
        { "EDITOR_SCALE_FACTOR", "0.1", scale, none },
        { "LAST_KNOWN_VERSION", "2.1.0-rc1", lastKnown, "2.1.0-rc1" },
        { "LAST_KNOWN_VERSION", longestVersion, lastKnown, longestVersion },
        { "LAST_KNOWN_VERSION", tooLongVersion, lastKnown, "0.0.0" },
        { "LAST_FORCED_VERSION", "../../9.9.9", lastForced, "../../9.9.9" },
        { "LAST_FORCED_VERSION", longestVersion, lastForced, longestVersion },
        { "LAST_FORCED_VERSION", tooLongVersion, lastForced, "0.0.0" },
        { "LAST_IGNORED_VERSION", "2", lastIgnored, "2" },
        { "LAST_IGNORED_VERSION", longestVersion, lastIgnored, longestVersion },
        { "LAST_IGNORED_VERSION", tooLongVersion, lastIgnored, "0.0.0" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.key) + "=\"" + c.text + "\"");
        TempDataRoot root;
        writeSettings (root, "<GLOBAL_INFO " + juce::String (c.key) + "=\"" + c.text + "\"/>");

        {
            TestProcessor processor (root);
            const auto reading = c.read (processor);
            EXPECT_TRUE (reading.equalsWithSameType (c.reading)) << reading.toString();

            // The crash handler goes again; the setting stays as the file has it.
            processor.getLogger()->setCrashLogEnabled (false);
        }

        const auto onDisk = juce::ValueTree::fromXml (settingsFileUnder (root).loadFileAsString());
        const juce::String expected = c.afterwards != nullptr ? c.afterwards : c.text;
        EXPECT_TRUE (onDisk[c.key].equalsWithSameType (expected)) << (onDisk.hasProperty (c.key) ? onDisk[c.key].toString() : "absent");
    }

    // The measured file as a whole: nothing of it is rewritten or reported, and a threshold above
    // FOCUS writes no line, banners included.
    const juce::String edited = "TOOLTIP_STATE=\"YES\" FRAME_RATE_INDEX=\"5\" CRASH_LOG=\"2\" ENABLE_OPEN_GL=\"0\" "
                                "LOG_LEVEL=\"7\" EDITOR_SCALE_FACTOR=\"1.25x\" LAST_KNOWN_VERSION=\"2.1.0-rc1\"";
    const auto editedTree = juce::ValueTree::fromXml ("<GLOBAL_INFO " + edited + "/>");
    ASSERT_TRUE (editedTree.isValid());

    TempDataRoot root;
    writeSettings (root, "<GLOBAL_INFO " + edited + "/>");
    const auto log = HVXLogger::getLogFile();

    {
        TestProcessor processor (root);
        EXPECT_TRUE (processor.getLogger()->isCrashHandlerInstalled());
        processor.getLogger()->setCrashLogEnabled (false);
    }

    const auto onDisk = juce::ValueTree::fromXml (settingsFileUnder (root).loadFileAsString());

    for (int i = 0; i < editedTree.getNumProperties(); ++i)
    {
        const auto key = editedTree.getPropertyName (i);
        EXPECT_TRUE (onDisk[key].equalsWithSameType (editedTree[key])) << key.toString() << " = " << onDisk[key].toString();
    }

    EXPECT_EQ (log.loadFileAsString(), juce::String());
}

TEST (ProcessorManagers, AFreshProcessorsSettingsAndSession)
{
    TestProcessor processor;

    auto* settings = processor.getProcessorSettings();
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (settings->settingsTree.getType().toString(), "Global_Properties");
    EXPECT_EQ (settings->settingsTree[ProcessorSettingsKeys::oversamplingFactor], juce::var (0));
    EXPECT_EQ (settings->settingsTree[ProcessorSettingsKeys::internalBlockSize], juce::var (5));
    EXPECT_FALSE (settings->needsFullPrepare.load());
    EXPECT_FALSE (settings->needsGraphPrepare.load());
    EXPECT_EQ (settings->lastBpmScalar, -1.0f);

    // The audio thread's copies follow the tree.
    EXPECT_EQ (settings->getInternalBlockSize(), 5);
    settings->settingsTree.setProperty (ProcessorSettingsKeys::oversamplingFactor, 2, nullptr);
    EXPECT_EQ (settings->getOversamplingFactor(), 2);

    auto* session = processor.getSessionInfo();
    ASSERT_NE (session, nullptr);
    EXPECT_TRUE ((bool) session->tree[HVXSessionInfo::isNewSessionKey]);
    EXPECT_TRUE (session->tree[HVXSessionInfo::sessionIdKey].toString().isNotEmpty());

    // Every manager that exists is there once start-up has finished.
    EXPECT_EQ (&processor.getAudioProcessor(), &processor);
    EXPECT_NE (processor.getActionableIssueManager(), nullptr);
    EXPECT_NE (processor.getMessageManager(), nullptr);
    EXPECT_NE (processor.getModulationManager(), nullptr);
    EXPECT_NE (processor.getParameterManager(), nullptr);
    EXPECT_NE (processor.getThreadPoolManager(), nullptr);
    EXPECT_NE (processor.getLogger(), nullptr);
    // JUCE's formats with WAV as the default, then the plug-in's two scrambled formats.
    auto* formats = processor.getAudioFormats();
    ASSERT_NE (formats, nullptr);
    ASSERT_NE (formats->getDefaultFormat(), nullptr);
    EXPECT_EQ (formats->getDefaultFormat()->getFormatName(), "WAV file");
    const auto numFormats = formats->getNumKnownFormats();
    ASSERT_GE (numFormats, 3);
    EXPECT_EQ (formats->getKnownFormat (numFormats - 2)->getFormatName(), "Halvane Audio Wav");
    EXPECT_EQ (formats->getKnownFormat (numFormats - 1)->getFormatName(), "Halvane Audio Mp3");

    for (const auto* extension : { "ha_wav", "ha_table", "HA_WAV" })
        EXPECT_EQ (formats->findFormatForFileExtension (extension), formats->getKnownFormat (numFormats - 2)) << extension;

    EXPECT_EQ (formats->findFormatForFileExtension ("ha_mp3"), formats->getKnownFormat (numFormats - 1));
    EXPECT_FALSE (processor.getActionableIssueManager()->hasIssues());

    EXPECT_EQ (processor.getHostBpm(), 120.0f);
    EXPECT_EQ (processor.getCpuLoad(), 0.0f);
}

TEST (ProcessorManagers, ThePresetManagerStartsWithTheFavouritesAndTagsOnDisk)
{
    TempDataRoot root;
    const auto preset = hvx::getPresetsFolder().getChildFile ("Factory").getChildFile ("Glass.xml");
    ASSERT_TRUE (preset.getParentDirectory().createDirectory());
    ASSERT_TRUE (preset.replaceWithText (R"(<Preset><Meta TAGS="Warm;favorites;Dark"/></Preset>)"));
    ASSERT_TRUE (hvx::getProductDataFolder().getChildFile ("Favorites").replaceWithText (preset.getFullPathName()));

    TestProcessor processor (root);
    auto* presets = processor.getPresetManager();
    ASSERT_NE (presets, nullptr);

    EXPECT_EQ (presets->getFavourites()->files, juce::Array<juce::File> { preset });
    // A worker reads the tags once the processor is complete.
    ASSERT_TRUE (presets->getPresetTagIndex()->waitUntilReady (60000));
    ASSERT_EQ (presets->getPresetTagIndex()->getSnapshot().size(), 1u);
    EXPECT_EQ (presets->getPresetTagIndex()->getTags (preset), (juce::StringArray { "WARM", "DARK" }));

    const auto* loaded = presets->getLoadedPresetInfo();
    EXPECT_EQ (loaded->name, "Default");
    EXPECT_EQ (loaded->uid, "NA");
    EXPECT_EQ (loaded->version, "1.4.0");
    EXPECT_TRUE (loaded->path.isEmpty());
    EXPECT_FALSE (loaded->isLoaded);
}

namespace
{
// The plug-in's processor as a host has it between its constructor and the start of background
// work: the tag index is not built yet.
class ProcessorBeforeBackgroundWork : public VarnelFilterAudioProcessor
{
public:
    ProcessorBeforeBackgroundWork() : VarnelFilterAudioProcessor (LeaveBackgroundWorkToDerivedClass {}) {}
    ~ProcessorBeforeBackgroundWork() override { stopBackgroundWork(); }
};
} // namespace

TEST (ProcessorManagers, TheConstructorLeavesThePresetLibraryToAWorkerAndPresetsWorkMeanwhile)
{
    TempDataRoot root;
    const auto preset = hvx::getPresetsFolder().getChildFile ("Factory").getChildFile ("Glass.xml");
    ASSERT_TRUE (preset.getParentDirectory().createDirectory());
    ASSERT_TRUE (preset.replaceWithText (R"(<Preset><Meta UUID="glass-1" TAGS="Warm"/><App_State/></Preset>)"));

    juce::MemoryBlock namingThePreset;
    {
        TestProcessor source (root);
        source.getPresetManager()->getPresetActions()->loadDiskBasedPresetFile (preset, "Factory");
        source.getStateInformation (namingThePreset);
    }

    // The settings the processor above wrote keep any request on this machine.
    const HVXProcessorManagers::ScopedQuietStartUp quiet;
    ProcessorBeforeBackgroundWork processor;
    auto* presets = processor.getPresetManager();
    auto* index = presets->getPresetTagIndex();

    // Construction is over, and nothing of the library was read on its thread.
    EXPECT_FALSE (index->isReady());
    EXPECT_TRUE (index->getTags (preset).isEmpty());

    // A state that names the preset, and the preset itself, load without the index.
    processor.setStateInformation (namingThePreset.getData(), (int) namingThePreset.getSize());
    EXPECT_EQ (presets->getLoadedPresetInfo()->name, "Glass");
    EXPECT_EQ (presets->getLoadedPresetInfo()->uid, "glass-1");
    presets->getPresetActions()->loadDiskBasedPresetFile (preset, "Factory");
    EXPECT_EQ (presets->getLoadedPresetInfo()->path, preset.getFullPathName());

    // The worker builds it once background work starts, and says so on the bus.
    juce::StringArray heard;
    HVXMessageListener listener (&processor);
    listener.subscribe (MessageNames::presetTagIndexReady);
    listener.onMessage = [&heard] (const HVXMessage* message) { heard.add (message->name); };

    processor.startBackgroundWork();
    ASSERT_TRUE (index->waitUntilReady (60000));
    EXPECT_EQ (index->getTags (preset), juce::StringArray { "WARM" });
    EXPECT_TRUE (pumpMessagesUntil ([&heard] { return ! heard.isEmpty(); }, 10000));
    EXPECT_EQ (heard, juce::StringArray { MessageNames::presetTagIndexReady });
}

TEST (ProcessorManagers, ManagersAreCreatedAndDestroyedInTheirFixedOrders)
{
    LocalHttpServer server;
    TempDataRoot root;
    writeSettings (root, "<GLOBAL_INFO SERVICE_ADDRESS_PRODUCTION=\"" + server.getBaseAddress() + "\"/>");

    std::unique_ptr<TestProcessor> processor;
    const auto startUp = recordLifecycle ([&] { processor = std::make_unique<TestProcessor> (root, StartUpRequests::sent); });
    const auto shutDown = recordLifecycle ([&] { processor.reset(); });

    EXPECT_EQ (stepsStartingWith (startUp, "create"),
               (juce::StringArray { "processorSettings", "globalInfo", "sessionInfo", "actionableIssueManager", "logger",
                                    "threadPoolManager", "messageManager", "requestManager", "audioGraphManager",
                                    "parameterManager", "presetManager", "modulationManager", "audioFormats",
                                    "analyticsManager", "services", "busRouter" }));

    // The ping is queued last in the hub; the update check starts after the hub and before the
    // graph is built.
    EXPECT_EQ (startUp.indexOf ("queue health ping"), startUp.indexOf ("create analyticsManager") + 1);
    EXPECT_GT (startUp.indexOf ("launch update check"), startUp.indexOf ("create busRouter"));

    // Background work starts only once the processor is complete, the start-up requests included.
    EXPECT_EQ (startUp[startUp.size() - 1], "start background work");
    EXPECT_LT (startUp.indexOf ("launch update check"), startUp.indexOf ("start background work"));

    // Background work stops before anything goes, then the base's own members go, then the
    // managers in the reverse of their declaration order.
    EXPECT_EQ (shutDown,
               (juce::StringArray { "end funnel", "shut down pools", "release graph", "destroy busRouter", "destroy services",
                                    "destroy audioFormats", "destroy threadPoolManager", "destroy analyticsManager",
                                    "destroy requestManager",
                                    "destroy sessionInfo",
                                    "destroy modulationManager", "destroy parameterManager",
                                    "destroy actionableIssueManager", "destroy audioGraphManager", "destroy presetManager",
                                    "destroy logger",
                                    "destroy processorSettings",
                                    "destroy messageManager", "destroy globalInfo" }));
}

TEST (ProcessorManagers, ModulationCountsWithAnalyticsAndDeletionEndsTheFunnelFirst)
{
    auto processor = std::make_unique<TestProcessor>();
    auto* analytics = dynamic_cast<HVXAnalyticsManager*> (processor->getAnalyticsManager());
    ASSERT_NE (analytics, nullptr);

    // A new connection counts as a user action (the graph holds no modulator, so nothing connects),
    // which starts the new-session funnel.
    processor->getModulationManager()->addConnection (3, 0);
    const auto funnel = analytics->getSessionFunnel();
    ASSERT_NE (funnel, nullptr);
    EXPECT_EQ (funnel->modulationsCreated, 1);

    bool endedBeforeThePools = false;
    {
        const HVXProcessorManagers::ScopedLifecycleRecorder watch ([&] (const juce::String& step) {
            if (step == "shut down pools")
                endedBeforeThePools = analytics->getSessionFunnel() == nullptr;
        });

        processor.reset();
    }

    EXPECT_TRUE (endedBeforeThePools);
    EXPECT_EQ (funnel->exitPoint, HVXFunnelBase::exitProductExit);
}

// The ping started with the processor is still waiting for its reply when the host deletes the
// processor: the deletion waits for it before any manager it uses goes. The wait's limit is raised
// so that nothing depends on how fast the machine is.
TEST (ProcessorManagers, DeletionWaitsForASlowPing)
{
    LocalHttpServer server;
    server.setReply ("/api/v1/health", ScriptedReply::slow (400, "{}"));
    TempDataRoot root;
    writeSettings (root, "<GLOBAL_INFO SERVICE_ADDRESS_PRODUCTION=\"" + server.getBaseAddress() + "\"/>");

    auto processor = std::make_unique<TestProcessor> (root, StartUpRequests::sent);
    processor->getThreadPoolManagerObject().setShutdownTimeoutMs (60000);
    ASSERT_TRUE (server.waitForRequests (1, 10000, "/api/v1/health"));

    bool pingHadFinished = false;

    {
        const HVXProcessorManagers::ScopedLifecycleRecorder watch ([&] (const juce::String& step) {
            if (step != "destroy requestManager")
                return;

            juce::StringArray logLines;
            HVXLogger::getLogFile().readLines (logLines);

            for (const auto& line : logLines)
                pingHadFinished = pingHadFinished || (line.contains ("[Ping Test") && line.endsWith ("finished"));
        });

        processor.reset();
    }

    // The ping had finished by then. (Asked to stop by the shutdown, it tells the request manager
    // nothing of its reply.)
    EXPECT_TRUE (pingHadFinished);
    EXPECT_EQ (server.getNumRequests ("/api/v1/health"), 1);
}

// A server accepts the ping and never answers (as a host scan may meet one): deleting the processor
// does not wait for the ping beyond the shutdown's short bound; the ping is abandoned with its pool,
// which is let go once the reply comes, and nothing of the processor is touched then (under the
// address sanitizer any touch would be reported).
TEST (ProcessorManagers, DeletionAbandonsAPingTheServerNeverAnswers)
{
    LocalHttpServer server;
    server.setReply ("/api/v1/health", ScriptedReply::held (juce::MemoryBlock ("{}", 2), 0));
    TempDataRoot root;
    writeSettings (root, "<GLOBAL_INFO SERVICE_ADDRESS_PRODUCTION=\"" + server.getBaseAddress() + "\"/>");

    const auto heldBefore = HVXAbandonedWork::getNumHeld();
    auto processor = std::make_unique<TestProcessor> (root, StartUpRequests::sent);
    EXPECT_EQ (processor->getThreadPoolManagerObject().getShutdownTimeoutMs(), HVXThreadPoolManager::shutdownTimeoutMs);
    ASSERT_TRUE (server.waitForRequests (1, 10000, "/api/v1/health"));

    processor.reset();

    // The reply was never sent, so the ping was still running when the deletion returned.
    EXPECT_EQ (HVXAbandonedWork::getNumHeld(), heldBefore + 1);

    server.releaseHeldReplies();
    EXPECT_TRUE (HVXAbandonedWork::waitUntilEmpty (30000));
}

// A maker folder that cannot be made (its path runs through a file) leaves the processor working,
// with one "Missing support directory" issue in its queue, which it shows first.
TEST (ProcessorManagers, AMissingSupportFolderQueuesOneCriticalIssue)
{
    TempDataRoot root;
    const auto blocker = root.getRoot().getChildFile ("not-a-folder");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    hvx::setDataRootForTesting (blocker);

    TestProcessor first (root);
    TestProcessor second (root);

    for (auto* processor : { &first, &second })
    {
        auto* queue = processor->getActionableIssueManager();
        ASSERT_EQ (queue->getNumIssues(), 1);
        const auto issue = queue->getCurrentIssue();
        EXPECT_NE (dynamic_cast<HVXIssues::NoDiskAccess*> (issue.get()), nullptr);
        EXPECT_EQ (issue->getKey(), "NO_DISK_ACCESS");

        // The same issue again is not queued twice.
        queue->addIssue (std::make_shared<HVXIssues::NoDiskAccess> (processor), true, true);
        EXPECT_EQ (queue->getNumIssues(), 1);

        // A critical issue shown later still leaves the missing folder in front.
        queue->addIssue (std::make_shared<HVXIssues::Notification> (processor, "Later", "A later notice", "Read it?"), true, true);
        EXPECT_EQ (queue->getNumIssues(), 2);
        EXPECT_EQ (queue->getCurrentIssue(), issue);
    }

    EXPECT_NE (first.getActionableIssueManager()->getCurrentIssue(), second.getActionableIssueManager()->getCurrentIssue());
    EXPECT_EQ (first.getParameters().size(), 11);
}

TEST (ProcessorManagers, TheMissingSupportFolderIssue)
{
    TempDataRoot root;
    HVXIssues::NoDiskAccess issue (nullptr);

    EXPECT_EQ (issue.getTitle(), "Missing support directory");
    EXPECT_EQ (issue.getMessage(), "The required support directory is unavailable.");
    EXPECT_EQ (issue.getQuestion(), "Please quit and re-install the plugin to resolve the issue.");
    EXPECT_EQ (issue.getKey(), "NO_DISK_ACCESS");
    EXPECT_TRUE (issue.isCritical());
    EXPECT_TRUE (issue.isStillValid());
    EXPECT_FALSE (issue.hasChangelog());

    // Its one button opens the installers' page and keeps the issue queued.
    juce::Array<juce::URL> opened;
    const HVXWebLinkOpener::ScopedOverride browser ([&] (const juce::URL& link) { opened.add (link); return true; });

    const auto buttons = issue.getButtonDescriptions();
    ASSERT_EQ (buttons.size(), 1u);
    EXPECT_EQ (buttons[0].text, "Download installer");
    EXPECT_FALSE (buttons[0].onClick());
    ASSERT_EQ (opened.size(), 1);
    EXPECT_EQ (opened[0].toString (false), hvx::accountProductsPageUrl.toString (false));
}
