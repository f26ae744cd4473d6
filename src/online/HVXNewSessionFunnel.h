#pragma once

#include "online/HVXFunnelBase.h"
#include "online/HVXMillisecondClock.h"

#include <juce_events/juce_events.h>
#include <nlohmann/json.hpp>

#include <memory>

class HVXAnalyticsManager;

// The funnel of a new session: the analytics manager creates it on the first counted action or
// engagement of an instance whose session is new. Starting it posts "v3_session_start" and clears
// the session's new-session flag; a one-second tick measures how long the editor is open or closed
// and ends the funnel after a stretch without activity (five minutes with the editor open, two with
// it closed); ending it posts "v3_session_end". Both events carry the report of createReport.
//
// Message thread only: the analytics manager hands over what other threads count (audio time
// above all) through atomics and moves it in here on the message thread, so nothing in here is
// shared between threads and the funnel takes no lock.
class HVXNewSessionFunnel : public HVXFunnelBase,
                            public juce::Timer,
                            public std::enable_shared_from_this<HVXNewSessionFunnel>
{
public:
    // The analytics manager owns the funnel and outlives it; every time is read from the clock.
    HVXNewSessionFunnel (HVXProcessorInterface* processor, HVXAnalyticsManager& owner,
                         HVXMillisecondClock clock = {});
    ~HVXNewSessionFunnel() override;

    // lastActivity = now; posts "v3_session_start"; lastTick = now; starts the tick; clears the
    // session's "IS_NEW_SESSION".
    void start() override;

    // Stops the tick and posts "v3_session_end" (the owner sets exitPoint first).
    void end() override;

    // Adds the time since the last tick to the editor-open or editor-closed total and, when the
    // idle time exceeds the limit for the editor's present state, stops the tick and asks the owner
    // (later, on the message thread) to end the funnel with the engagement time-out.
    void timerCallback() override;

    // The scored report of the session so far, from the members at the moment of the call.
    nlohmann::json createReport() const;

    // Counted by the analytics manager.
    int searches = 0;
    int presetsSaved = 0;
    int presetsLoaded = 0;
    int parameterEdits = 0;
    int macroEdits = 0;
    int modulationsCreated = 0;
    int depthModulationsCreated = 0;

    int timerInterval = 1000;         // ms
    int timeoutEditorOpen = 300000;   // ms
    int timeoutEditorClosed = 120000; // ms

    juce::int64 lastActivity = 0;   // ms
    float audioEditorOpen = 0.0f;   // s of audio with the editor open, not previewing
    float audioEditorClosed = 0.0f; // s of audio with no editor
    float audioPreviewing = 0.0f;   // s of audio while previewing
    float editorOpenTime = 0.0f;    // s with an editor open, by the tick
    float editorClosedTime = 0.0f;  // s without an editor, by the tick
    juce::int64 lastTick = 0;       // ms

    juce::int64 now() const { return clock.now(); }

private:
    bool isEditorOpen() const;

    HVXAnalyticsManager& analytics;
    const HVXMillisecondClock clock;

    JUCE_DECLARE_NON_COPYABLE (HVXNewSessionFunnel)
};
