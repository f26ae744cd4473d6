/*
 * Checks how a new-session funnel turns counters, times and entry and exit points into a report,
 * and how it ends after too long without an action. The report tests set a funnel's fields
 * directly and read createReport(), without waiting for timers or events. The idle tests go
 * through the analytics manager: an action brings up a funnel, the clock value now is moved by
 * hand, timerCallback() is called directly, and the end follows later on the message thread. The
 * events that reach the test server then show which ending was reported.
 */
#include "AnalyticsTestFixture.h"

using namespace varnel::test;

namespace
{
// One row of the score table: setUp changes a fresh funnel, and the other values are what its
// report must then show. creation is the combined score, so it depends on the three scores before
// it as well as on audio time.
struct ReportCase
{
    const char* name;
    std::function<void (HVXNewSessionFunnel&)> setUp;
    float edits, macro, browsing, creation;
    const char* sessionType;
    bool successful;
};
} // namespace

// The creation score combines the others. "balanced" gives 2 + 2 + 2/2 = 5, because browsing
// counts half, and in "edit mix" an edit score of 14 counts as 10. Audio adds
// 10·log1p(s)/log1p(600), capped at 10, with s the open and closed seconds together, plus a bonus
// for closed time. For "successful", s = 10 + 20 gives 5.36679, and with the bonus of 2 and the 4
// edits the sum is 11.36679.
TEST_F (AnalyticsTest, ReportScoresAndClassifiesTheSession)
{
    using F = HVXNewSessionFunnel;

    // Actions weigh less the longer the editor was open. At 450 s, 8 edits score 5.0, which is
    // 0.625 each. At 900 s the weight is at its floor of 0.25, and edits get a boost of 1.1: 4 x
    // 0.25 x 1.1 = 1.1. Later, macro and browsing scores are damped as well: 8 x 0.25 x 0.9 = 1.8
    // at 1000 s, and 10 searches of 2 points give 20 x 0.25 x 0.8 = 4.0 at 1300 s.
    const ReportCase cases[] = {
        { "ended at once by the product's exit", [] (F& f) { f.exitPoint = 2; },
          0.0f, 0.0f, 0.0f, -10.0f, "abandoned", false },
        { "ended at once by the time-out", [] (F& f) { f.exitPoint = 0; },
          0.0f, 0.0f, 0.0f, 0.0f, "abandoned", false },
        { "three edits", [] (F& f) { f.parameterEdits = 3; },
          3.0f, 0.0f, 0.0f, 3.0f, "sound_design", false },
        { "weighted edits: 450 s open", [] (F& f) { f.editorOpenTime = 450.0f; f.parameterEdits = 8; },
          5.0f, 0.0f, 0.0f, 5.0f, "sound_design", false },
        { "weight floor and edit boost: 900 s open", [] (F& f) { f.editorOpenTime = 900.0f; f.parameterEdits = 4; },
          1.1f, 0.0f, 0.0f, 1.1f, "sound_design", false },
        { "weight stays at its floor, macro damped: 1000 s", [] (F& f) { f.editorOpenTime = 1000.0f; f.presetsLoaded = 8; },
          0.0f, 1.8f, 0.0f, 1.8f, "preset_focused", false },
        { "browsing damped: 1300 s", [] (F& f) { f.editorOpenTime = 1300.0f; f.searches = 10; },
          0.0f, 0.0f, 4.0f, 2.0f, "unknown", false },
        { "edit mix", [] (F& f) { f.parameterEdits = 1; f.modulationsCreated = 1; f.depthModulationsCreated = 1; f.presetsSaved = 1; },
          14.0f, 0.0f, 0.0f, 10.0f, "sound_design", false },
        { "preview audio reaches its cap", [] (F& f) { f.audioPreviewing = 20.0f; },
          0.0f, 0.0f, 6.0f, 3.0f, "unknown", false },
        { "browsing only", [] (F& f) { f.searches = 4; },
          0.0f, 0.0f, 8.0f, 4.0f, "browsing_only", false },
        { "balanced", [] (F& f) { f.parameterEdits = 2; f.presetsLoaded = 2; f.searches = 1; },
          2.0f, 2.0f, 2.0f, 5.0f, "balanced", false },
        { "a macro edit outweighs a parameter edit", [] (F& f) { f.parameterEdits = 1; f.macroEdits = 1; },
          1.0f, 2.0f, 0.0f, 3.0f, "preset_focused", false },
        // c = 5 from 60 s with the editor closed, a = 10·log1p(60)/log1p(600).
        { "closed audio 60 s", [] (F& f) { f.audioEditorClosed = 60.0f; },
          0.0f, 0.0f, 0.0f, 5.0f + 6.42466f, "abandoned", false },
        { "closed audio 59.9 s", [] (F& f) { f.audioEditorClosed = 59.9f; },
          0.0f, 0.0f, 0.0f, 2.0f + 6.42208f, "abandoned", false },
        { "successful", [] (F& f) { f.parameterEdits = 4; f.audioEditorOpen = 10.0f; f.audioEditorClosed = 20.0f; f.exitPoint = 2; },
          4.0f, 0.0f, 0.0f, 2.0f + 5.36679f + 4.0f, "sound_design", true },
        { "small scores that add up", [] (F& f) { f.editorOpenTime = 900.0f; f.parameterEdits = 3; f.presetsLoaded = 3; },
          0.825f, 0.75f, 0.0f, 1.575f, "unknown", false },
        { "plenty of audio and no action",
          [] (F& f) { f.audioEditorOpen = 600.0f; f.audioEditorClosed = 600.0f; f.exitPoint = 2; },
          0.0f, 0.0f, 0.0f, 15.0f, "abandoned", false },
        { "capped scores", [] (F& f) { f.presetsSaved = 100; f.audioEditorOpen = 1000.0f; f.audioEditorClosed = 1000.0f; },
          600.0f, 0.0f, 0.0f, 25.0f, "sound_design", true },
    };

    for (const auto& c : cases)
    {
        // A new funnel for each row keeps the counters of one row out of the next.
        HVXNewSessionFunnel funnel (&processor, *analytics, HVXMillisecondClock ([this] { return now.load(); }));
        c.setUp (funnel);
        const auto report = funnel.createReport();

        EXPECT_NEAR (report.at ("edits_intensity_score").get<float>(), c.edits, 1.0e-4f) << c.name;
        EXPECT_NEAR (report.at ("macro_score").get<float>(), c.macro, 1.0e-4f) << c.name;
        EXPECT_NEAR (report.at ("browsing_score").get<float>(), c.browsing, 1.0e-4f) << c.name;
        EXPECT_NEAR (report.at ("creation_success_score").get<float>(), c.creation, 1.0e-4f) << c.name;
        EXPECT_EQ (report.at ("session_type"), c.sessionType) << c.name;
        // A high creation score is not enough for success: 15.0 from audio alone stays
        // unsuccessful, while 11.36679 with four edits succeeds.
        EXPECT_EQ (report.at ("successful_session"), c.successful) << c.name;
        EXPECT_EQ (report.at ("plugin_destroyed"), funnel.exitPoint == 2) << c.name;
        // Pins the number of keys, so a key added to or dropped from the report fails here even if
        // no other check names it.
        EXPECT_EQ (report.size(), 26u) << c.name;
    }
}

TEST_F (AnalyticsTest, ReportNamesPointsAndTimes)
{
    HVXNewSessionFunnel funnel (&processor, *analytics, HVXMillisecondClock ([this] { return now.load(); }));
    // The clock counts milliseconds, so this start lies 10 s back. The open ratio divides by that
    // elapsed time, 5 / 10 = 0.5, and not by open plus closed time, which would give 5 / 7.5.
    funnel.startTime = now - 10000;
    funnel.editorOpenTime = 5.0f;
    funnel.editorClosedTime = 2.5f;
    funnel.audioPreviewing = 0.25f;

    auto report = funnel.createReport();
    EXPECT_EQ (report.at ("entry_point"), "Uninitialized");
    EXPECT_EQ (report.at ("exit_point"), "Uninitialized");
    EXPECT_FLOAT_EQ (report.at ("elapsed_time_seconds").get<float>(), 10.0f);
    EXPECT_FLOAT_EQ (report.at ("ui_open_ratio").get<float>(), 0.5f);
    EXPECT_FLOAT_EQ (report.at ("ui_open_duration_sec").get<float>(), 5.0f);
    EXPECT_FLOAT_EQ (report.at ("ui_closed_duration_sec").get<float>(), 2.5f);
    EXPECT_FLOAT_EQ (report.at ("audio_generated_previewing").get<float>(), 0.25f);
    EXPECT_EQ (report.at ("funnel_id").get<std::string>(), funnel.funnelId.toStdString());

    // Entry and exit points share their numbers but not their names: 0 is ProductOpened on the way
    // in and EngagementTimeout on the way out. 3 is the uninitialized value on both sides, and
    // numbers without a name, negative ones included, become Unknown.
    const struct
    {
        int point;
        const char* entry;
        const char* exit;
    } points[] = {
        { 0, "ProductOpened", "EngagementTimeout" },
        { 1, "Unknown", "Unknown" },
        { 2, "Unknown", "ProductExit" },
        { 3, "Uninitialized", "Uninitialized" },
        { 4, "Unknown", "Unknown" },
        { -1, "Unknown", "Unknown" },
    };

    for (const auto& p : points)
    {
        funnel.entryPoint = p.point;
        funnel.exitPoint = p.point;
        report = funnel.createReport();
        EXPECT_EQ (report.at ("entry_point"), p.entry) << p.point;
        EXPECT_EQ (report.at ("exit_point"), p.exit) << p.point;
    }

    // No time elapsed (or a clock that went back): no ratio.
    funnel.startTime = now;
    EXPECT_EQ (funnel.createReport().at ("ui_open_ratio"), 0.0f);
}

TEST_F (AnalyticsTest, IdleTimeOutDependsOnTheEditorAndEndsTheFunnelOnTheMessageThread)
{
    const struct
    {
        bool editorOpen;
        int limitMs;
        // A pointer to member lets the one loop below read the time field that belongs to the
        // row's editor state.
        float HVXNewSessionFunnel::*measured;
    } cases[] = {
        { false, 120000, &HVXNewSessionFunnel::editorClosedTime },
        { true, 300000, &HVXNewSessionFunnel::editorOpenTime },
    };

    int events = 0;

    for (const auto& c : cases)
    {
        c.editorOpen ? processor.openEditor() : processor.closeEditor();
        // A round leaves the session marked as no longer new. Without this reset the second round
        // would get no funnel, and the assertion below would end the test.
        setNewSession (true);
        analytics->countSessionAction (HVXAnalyticsManager::saveButtonPressed);
        const auto funnel = analytics->getSessionFunnel();
        ASSERT_NE (funnel, nullptr);

        // Ticks measure whole milliseconds; the limit itself is not yet idle enough.
        now += 1500;
        funnel->timerCallback();
        // Brings the idle time to exactly the limit. With the editor closed, ticks of 1.5 s and
        // 118.5 s must add up to 120.0 s, and the timer must still run, because timing out takes
        // more than the limit.
        now += c.limitMs - 1500;
        funnel->timerCallback();
        EXPECT_TRUE (funnel->isTimerRunning()) << c.limitMs;
        EXPECT_FLOAT_EQ ((*funnel).*c.measured, (float) c.limitMs / 1000.0f);

        now += 1;
        funnel->timerCallback();
        EXPECT_FALSE (funnel->isTimerRunning()) << c.limitMs;
        EXPECT_EQ (analytics->getSessionFunnel(), funnel); // ended later, on the message thread

        ASSERT_TRUE (pumpMessagesUntil ([this] { return analytics->getSessionFunnel() == nullptr; }, 5000));
        // The event count runs on over both rounds. Waiting for two more makes the end event read
        // below that of the current round.
        events += 2;
        const auto end = waitForEvent (events, "v3_session_end");
        EXPECT_EQ (end.at ("exit_point"), "EngagementTimeout");
        EXPECT_EQ (end.at ("plugin_destroyed"), false);

        analytics->countUserAction (HVXAnalyticsManager::parameterEdit);
        EXPECT_EQ (analytics->getSessionFunnel(), nullptr); // the session is no longer new
    }
}

TEST_F (AnalyticsTest, TimedOutFunnelEndsOnlyOnceAndNotAfterItsManagerIsGone)
{
    // Ended by the product's exit before the posted time-out call runs: one end event only.
    analytics->countSessionAction (HVXAnalyticsManager::saveButtonPressed);
    // One millisecond past the limit for a closed editor, so the tick posts the time-out call,
    // which has not run when endFunnel() is reached.
    now += 120001;
    analytics->getSessionFunnel()->timerCallback();
    analytics->endFunnel (HVXAnalyticsManager::productExit);
    settle();
    EXPECT_EQ (waitForEvent (2, "v3_session_end").at ("exit_point"), "ProductExit");

    // The manager is destroyed before the posted call runs: it does nothing.
    setNewSession (true);
    analytics->countSessionAction (HVXAnalyticsManager::saveButtonPressed);
    now += 120001;
    analytics->getSessionFunnel()->timerCallback();
    analytics.reset();
    settle();

    // The first funnel accounts for two requests and the second for one. Waiting for the third and
    // then comparing the exact number shows that no end event followed from the funnel whose
    // manager was destroyed.
    ASSERT_TRUE (server.waitForRequests (3, 10000, HVXEventRequest::endpointPath));
    EXPECT_EQ (server.getNumRequests (HVXEventRequest::endpointPath), 3);
}
