#include "AnalyticsTestFixture.h"

#include "foundation/HVXAudioThreadScope.h"
#include "foundation/HVXMachineIdentifier.h"
#include "foundation/HVXMessageManager.h"
#include "support/AllocationCounter.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <regex>
#include <thread>

using namespace varnel::test;

namespace
{
// The seven counters of a funnel, in the order of the report.
std::vector<int> countersOf (const HVXNewSessionFunnel& funnel)
{
    return { funnel.parameterEdits, funnel.macroEdits, funnel.modulationsCreated, funnel.depthModulationsCreated,
             funnel.searches, funnel.presetsSaved, funnel.presetsLoaded };
}

std::vector<int> onlyCounter (int index)
{
    std::vector<int> counters (7, 0);

    if (index >= 0)
        counters[(size_t) index] = 1;

    return counters;
}
} // namespace

TEST_F (AnalyticsTest, EventPostCarriesTheCompactKeySortedBodyWithTheCommonProperties)
{
    analytics->sendEvent ("test_event", { { "zeta", 1 }, { "alpha", { { "b", 2 }, { "a", "x y" } } }, { "region", "XX" } });

    ASSERT_TRUE (server.waitForRequests (1, 10000, HVXEventRequest::endpointPath));
    const auto request = server.getRequests().front();

    EXPECT_EQ (request.method, "POST");
    EXPECT_EQ (request.query, "");
    EXPECT_EQ (request.getHeader ("Content-Type"), "application/json");

    // Members replace what the event had ("region"); every value is text.
    nlohmann::json expected { { "zeta", 1 }, { "alpha", { { "b", 2 }, { "a", "x y" } } } };
    expected["user_identifier"] = ("unauthenticated_user_" + hvx::getMachineIdentifier()).toStdString();
    expected["product_identifier"] = "varnel-filter";
    expected["product_version"] = "1.4.0";
    expected["host_app"] = HVXLogger::describeHostApplication().toStdString();
    expected["operating_system"] = juce::SystemStats::getOperatingSystemName().toStdString();
    expected["cpu_model"] = juce::SystemStats::getCpuModel().toStdString();
    expected["region"] = HVXAnalyticsManager::getUserRegion().toStdString();
    expected["wrapper_type"] = "Undefined";

    const auto body = request.getBodyText().toStdString();
    EXPECT_EQ (body, R"({"event_json":)" + expected.dump() + R"(,"event_name":"test_event"})");
    EXPECT_EQ (body.rfind (R"({"event_json":{"alpha":{"a":"x y","b":2},"cpu_model":")", 0), 0u) << body;
    EXPECT_NE (expected["region"], "XX");
    EXPECT_EQ (expected["region"].get<std::string>().size(), 2u);
}

TEST_F (AnalyticsTest, FailedPostIsLoggedWithTheEventAndNotRetried)
{
    server.setReply (HVXEventRequest::endpointPath, ScriptedReply::withStatus (500));

    analytics->sendEvent ("broken_event", { { "key", "value" } });
    ASSERT_TRUE (server.waitForRequests (1, 10000, HVXEventRequest::endpointPath));

    ASSERT_TRUE (pumpMessagesUntil ([] { return readProductLog().contains ("event post failure"); }, 10000));
    const auto log = readProductLog();
    EXPECT_TRUE (log.contains ("[ERROR] [Event Request---------"));
    EXPECT_TRUE (log.contains ("event post failure: name=broken_event body={\n")) << log;
    EXPECT_TRUE (log.contains ("\"key\": \"value\"")) << log; // the logged event is indented by four
    settle();

    // Other events of the session may reach the same endpoint meanwhile; the failed one went once.
    const auto requests = server.getRequests();
    const auto posts = std::count_if (requests.begin(), requests.end(), [] (const auto& request) {
        return request.path == HVXEventRequest::endpointPath && request.getBodyText().contains ("broken_event");
    });
    EXPECT_EQ (posts, 1);
}

TEST (AnalyticsManager, WrapperTypeNames)
{
    const juce::StringArray names { "Undefined", "VST", "VST3", "AU", "AUv3", "AAX", "Standalone", "Unity", "LV2" };

    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ (HVXAnalyticsManager::getWrapperTypeName (i), names[i]);

    EXPECT_EQ (HVXAnalyticsManager::getWrapperTypeName (-1), "");
    EXPECT_EQ (HVXAnalyticsManager::getWrapperTypeName (9), "");
}

TEST_F (AnalyticsTest, EachCountedCallOfANewSessionStartsTheFunnelAndCountsItsKind)
{
    const auto gesture = [] (bool starting) {
        return [starting] (ProcessorWithEditor& p, HVXAnalyticsManager&) {
            auto* parameter = p.getParameters()[3];
            starting ? parameter->beginChangeGesture() : parameter->endChangeGesture();
        };
    };
    const auto user = [] (int type) { return [type] (ProcessorWithEditor&, HVXAnalyticsManager& a) { a.countUserAction (type); }; };
    const auto session = [] (int type) { return [type] (ProcessorWithEditor&, HVXAnalyticsManager& a) { a.countSessionAction (type); }; };

    const struct
    {
        const char* name;
        std::function<void (ProcessorWithEditor&, HVXAnalyticsManager&)> act;
        bool startsFunnel;
        int countedIndex; // into countersOf, -1 for none
    } cases[] = {
        { "parameter edit", user (0), true, 0 },
        { "macro edit", user (1), true, 1 },
        { "modulation", user (2), true, 2 },
        { "depth modulation", user (3), true, 3 },
        { "unknown user action", user (4), true, -1 },
        { "search", session (2), true, 4 },
        { "preset saved", session (4), true, 5 },
        { "preset loaded", session (5), true, 6 },
        { "save button", session (6), true, -1 },
        { "sub-preset loaded", session (7), true, -1 },
        { "tracked event", [] (ProcessorWithEditor&, HVXAnalyticsManager& a) { a.trackEvent ("other", {}); }, true, -1 },
        { "gesture start", gesture (true), true, 0 },
        { "gesture end", gesture (false), false, -1 },
    };

    int expectedEvents = 0;

    for (const auto& c : cases)
    {
        setNewSession (true);
        c.act (processor, *analytics);

        const auto funnel = analytics->getSessionFunnel();
        ASSERT_EQ (funnel != nullptr, c.startsFunnel) << c.name;

        if (funnel == nullptr)
        {
            EXPECT_TRUE (isNewSession()) << c.name;
            continue;
        }

        EXPECT_FALSE (isNewSession()) << c.name;
        EXPECT_EQ (countersOf (*funnel), onlyCounter (c.countedIndex)) << c.name;
        EXPECT_EQ (funnel->lastActivity, now.load()) << c.name;
        EXPECT_TRUE (funnel->isTimerRunning());
        EXPECT_EQ (funnel->getTimerInterval(), 1000);

        analytics->endFunnel (HVXAnalyticsManager::productExit);
        EXPECT_EQ (analytics->getSessionFunnel(), nullptr);
        expectedEvents += 2;
    }

    ASSERT_TRUE (server.waitForRequests (expectedEvents, 10000, HVXEventRequest::endpointPath));
}

TEST_F (AnalyticsTest, NothingIsCountedOrPostedWhileTheSessionIsNotNew)
{
    setNewSession (false);

    for (int type = 0; type < 8; ++type)
    {
        analytics->countUserAction (type);
        analytics->countSessionAction (type);
    }

    analytics->trackEvent ("view_opened", { { "name", "Main" } });
    analytics->addEngagementTime (1.0f);
    processor.getParameters()[0]->beginChangeGesture();
    processor.getParameters()[0]->endChangeGesture();
    analytics->collectPendingActivity();
    analytics->endFunnel (HVXAnalyticsManager::productExit);

    EXPECT_EQ (analytics->getSessionFunnel(), nullptr);
    settle();
    EXPECT_EQ (server.getNumRequests(), 0);
}

TEST_F (AnalyticsTest, StartAndEndEventsCarryTheReport)
{
    analytics->countSessionAction (HVXAnalyticsManager::presetLoaded);
    const auto start = waitForEvent (1, "v3_session_start");

    EXPECT_EQ (start.at ("entry_point"), "ProductOpened");
    EXPECT_EQ (start.at ("exit_point"), "Uninitialized");
    EXPECT_EQ (start.at ("plugin_destroyed"), false);
    EXPECT_EQ (start.at ("presets_loaded"), 0); // the report is built before the action is counted
    EXPECT_EQ (start.at ("session_type"), "abandoned");
    EXPECT_EQ (start.at ("last_view_opened"), "");
    EXPECT_EQ (start.at ("product_identifier"), "varnel-filter");
    EXPECT_TRUE (std::regex_match (start.at ("funnel_id").get<std::string>(), std::regex ("[0-9a-f]{32}")));

    for (int i = 0; i < 3; ++i)
        analytics->countUserAction (HVXAnalyticsManager::parameterEdit);

    now += 10000;
    analytics->endFunnel (HVXAnalyticsManager::productExit);
    const auto end = waitForEvent (2, "v3_session_end");

    EXPECT_EQ (end.at ("funnel_id"), start.at ("funnel_id"));
    EXPECT_EQ (end.at ("entry_point"), "ProductOpened");
    EXPECT_EQ (end.at ("exit_point"), "ProductExit");
    EXPECT_EQ (end.at ("plugin_destroyed"), true);
    EXPECT_EQ (end.at ("parameter_edit_count"), 3);
    EXPECT_EQ (end.at ("presets_loaded"), 1);
    EXPECT_FLOAT_EQ (end.at ("edits_intensity_score").get<float>(), 3.0f);
    EXPECT_FLOAT_EQ (end.at ("macro_score").get<float>(), 1.0f);
    EXPECT_EQ (end.at ("session_type"), "sound_design");
    // Too little audio before the plug-in went away: -10, plus the use score E + M.
    EXPECT_FLOAT_EQ (end.at ("creation_success_score").get<float>(), -6.0f);
    EXPECT_FLOAT_EQ (end.at ("elapsed_time_seconds").get<float>(), 10.0f);

    // Ended once: a second end and later actions post nothing.
    analytics->endFunnel (HVXAnalyticsManager::productExit);
    analytics->countUserAction (HVXAnalyticsManager::parameterEdit);
    settle();
    EXPECT_EQ (server.getNumRequests (HVXEventRequest::endpointPath), 2);
}

TEST_F (AnalyticsTest, AudioThreadOnlyHandsOverSecondsThatTheMessageThreadSortsIntoTheFunnel)
{
    std::size_t audioThreadAllocations = 1;

    std::thread audioThread ([&] {
        const HVXAudioThreadScope audioScope;
        const ScopedAllocationCounter counter;

        for (int block = 0; block < 4; ++block)
            analytics->addEngagementTime (0.25f);

        audioThreadAllocations = counter.getCount();
    });
    audioThread.join();

    EXPECT_EQ (audioThreadAllocations, 0u);
    EXPECT_EQ (analytics->getSessionFunnel(), nullptr);
    EXPECT_TRUE (isNewSession());

    // The counters of other threads travel the same way.
    std::thread worker ([&] { analytics->countUserAction (HVXAnalyticsManager::macroEdit); });
    worker.join();

    now += 500;
    analytics->collectPendingActivity();
    const auto funnel = analytics->getSessionFunnel();
    ASSERT_NE (funnel, nullptr);
    EXPECT_FALSE (isNewSession());
    EXPECT_FLOAT_EQ (funnel->audioEditorClosed, 1.0f);
    EXPECT_EQ (funnel->macroEdits, 1);
    EXPECT_EQ (funnel->lastActivity, now.load());

    const struct
    {
        const char* name;
        bool editorOpen;
        nlohmann::json previewing;
        float seconds;
        float HVXNewSessionFunnel::*total;
    } cases[] = {
        { "editor closed", false, nullptr, 1.5f, &HVXNewSessionFunnel::audioEditorClosed },
        { "editor open", true, nullptr, 2.0f, &HVXNewSessionFunnel::audioEditorOpen },
        { "previewing", true, true, 3.0f, &HVXNewSessionFunnel::audioPreviewing },
        { "previewing off", true, false, 4.0f, &HVXNewSessionFunnel::audioEditorOpen },
        { "previewing not a bool", true, "yes", 5.0f, &HVXNewSessionFunnel::audioEditorOpen },
        { "previewing with the editor closed", false, true, 6.0f, &HVXNewSessionFunnel::audioEditorClosed },
    };

    for (const auto& c : cases)
    {
        c.editorOpen ? processor.openEditor() : processor.closeEditor();
        analytics->getState()["audio_previewing"] = c.previewing;

        const auto before = (*funnel).*c.total;
        analytics->addEngagementTime (c.seconds);
        analytics->addEngagementTime (std::numeric_limits<float>::quiet_NaN());
        analytics->addEngagementTime (-1.0f);
        analytics->collectPendingActivity();

        EXPECT_FLOAT_EQ ((*funnel).*c.total - before, c.seconds) << c.name;
    }

    EXPECT_FLOAT_EQ (funnel->audioEditorClosed + funnel->audioEditorOpen + funnel->audioPreviewing, 1.0f + 21.5f);
}

TEST_F (AnalyticsTest, RestoringAnOlderHostStateEndsTheNewSession)
{
    const juce::var noVersion;
    const struct
    {
        bool restoresHostState;
        juce::var version;
        bool clears;
    } cases[] = {
        { true, "1.3.2", true },
        { true, "0.9.10", true },
        { false, "1.3.2", false },
        { true, "1.4.0", false },
        { true, "2.0.0", false },
        // A version that cannot be compared, which the loader now takes, is never older.
        { true, "1.3", false },
        { true, "1.3.2b", false },
        { true, " 1.3.2", false },
        { true, "", false },
        { true, noVersion, false },
    };

    for (const auto& c : cases)
    {
        setNewSession (true);
        processor.getMessageManagerObject().postMessage (MessageNames::performPresetLoadStateValidations,
                                                         c.restoresHostState, c.version);
        EXPECT_EQ (! isNewSession(), c.clears) << c.restoresHostState << " " << c.version.toString();
    }

    // Posted off the message thread it arrives later, still judged by the version it carries.
    setNewSession (true);
    std::thread loader ([this] {
        processor.getMessageManagerObject().postMessage (MessageNames::performPresetLoadStateValidations, true, "1.3.2");
    });
    loader.join();
    EXPECT_TRUE (pumpMessagesUntil ([this] { return ! isNewSession(); }, 5000));
    EXPECT_EQ (analytics->getSessionFunnel(), nullptr);
}

TEST_F (AnalyticsTest, TrackedViewsAndPanelsReachTheReport)
{
    analytics->trackEvent ("view_opened", { { "name", "Main" } });
    analytics->trackEvent ("panel_opened", { { "other", 1 } });
    analytics->trackEvent ("something_else", { { "name", "Ignored" } });

    EXPECT_EQ (analytics->getState().at ("last_view_opened"), "Main");
    EXPECT_TRUE (analytics->getState().at ("last_panel_opened").is_null());

    const auto funnel = analytics->getSessionFunnel();
    ASSERT_NE (funnel, nullptr);
    EXPECT_EQ (countersOf (*funnel), onlyCounter (-1));

    const auto report = funnel->createReport();
    EXPECT_EQ (report.at ("last_view_opened"), "Main");
    EXPECT_TRUE (report.at ("last_panel_opened").is_null());
}
