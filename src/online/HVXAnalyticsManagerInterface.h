#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

// Usage analytics of one plug-in instance, as every part reaches it through the processor
// interface (see HVXAnalyticsManager for the threads each operation may run on).
class HVXAnalyticsManagerInterface
{
public:
    // Action types of countUserAction, each counted by the new-session funnel.
    enum UserAction
    {
        parameterEdit = 0,         // the start of a host-parameter gesture
        macroEdit = 1,             // a knob container's edit
        modulationCreated = 2,     // a new modulation connection
        depthModulationCreated = 3 // a new depth modulation
    };

    // Action types of countSessionAction; only 2, 4 and 5 are counted, any other one (these below
    // or a number of its own) only marks the session as active.
    enum SessionAction
    {
        eventTracked = 0, // trackEvent
        searchTriggered = 2,
        presetSaved = 4,
        presetLoaded = 5,      // every preset load
        saveButtonPressed = 6, // the top bar's save button
        subPresetLoaded = 7    // a sub-preset load
    };

    // Exit points of endFunnel.
    enum FunnelExit
    {
        engagementTimeout = 0, // the funnel's idle time-out
        productExit = 2        // the processor's destruction
    };

    virtual ~HVXAnalyticsManagerInterface() = default;

    // Adds the common properties to the event object (replacing members of the same names) and
    // posts it to the service in the background.
    virtual void sendEvent (std::string_view eventName, nlohmann::json event) = 0;

    // The analytics state the funnel reads ("last_view_opened", "last_panel_opened",
    // "audio_previewing"); writable by the caller.
    virtual nlohmann::json& getState() = 0;

    // Ends and drops the running funnel with this exit point; nothing when none runs.
    virtual void endFunnel (int exitPoint) = 0;

    virtual void countSessionAction (int actionType) = 0;

    // Records the view or panel an event names ("view_opened", "panel_opened") and marks activity;
    // posts nothing.
    virtual void trackEvent (std::string_view eventName, nlohmann::json event) = 0;

    // Seconds of non-silent audio just processed. Real-time safe: called from the audio callback.
    virtual void addEngagementTime (float seconds) = 0;

    virtual void countUserAction (int actionType) = 0;
};
