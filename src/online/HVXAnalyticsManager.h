#pragma once

#include "foundation/HVXSharedVocabulary.h"
#include "foundation/HVXMessageListener.h"
#include "foundation/HVXProcessorAccess.h"
#include "online/HVXAnalyticsManagerInterface.h"
#include "online/HVXMillisecondClock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

class HVXNewSessionFunnel;

// Usage analytics of one plug-in instance. It posts named events, each a JSON object completed
// with the common properties (who, what product, which host, system and region), to the service's
// events endpoint as background requests; it keeps the analytics state (last view and panel
// opened); it counts user actions, session actions and seconds of audio for the new-session funnel,
// which it creates on the first counted call of a new session and ends on an idle time-out or at
// the processor's destruction; and it clears the session's new-session flag when a host state
// saved by an older version is restored.
//
// Threads. The funnel and the state live on the message thread: sendEvent, trackEvent, getState,
// endFunnel and the bus handler run there, and so do the counters when called there. The audio
// callback only adds its seconds to an atomic (addEngagementTime allocates, locks and waits on
// nothing), and a counter called on any other thread only counts into atomics; a one-second tick on
// the message thread moves both into the funnel, creating the funnel there when it is first needed.
class HVXAnalyticsManager : public HVXAnalyticsManagerInterface,
                            public HVXProcessorAccess,
                            public HVXMessageListener,
                            public juce::AudioProcessorParameter::Listener,
                            private juce::Timer
{
public:
    // Subscribes to "PERFORM_PRESET_LOAD_STATE_VALIDATIONS", adds the empty state entries and
    // listens to every parameter the audio processor holds by now. Every time is read from the
    // clock (the system clock unless a test hands in one of its own).
    explicit HVXAnalyticsManager (HVXProcessorInterface* processor, HVXMillisecondClock clock = {});
    ~HVXAnalyticsManager() override;

    //==============================================================================
    void sendEvent (std::string_view eventName, nlohmann::json event) override;
    nlohmann::json& getState() override { return state; }
    void endFunnel (int exitPoint) override;
    void countSessionAction (int actionType) override;
    void trackEvent (std::string_view eventName, nlohmann::json event) override;
    void addEngagementTime (float seconds) override;
    void countUserAction (int actionType) override;

    //==============================================================================
    // "PERFORM_PRESET_LOAD_STATE_VALIDATIONS": the first value says whether the load restores a
    // host's saved state, the second carries the version of the state loaded. A restored state
    // older than this program clears the session's new-session flag. The version travels in the
    // message because a message posted off the message thread arrives after the loader has already
    // moved on; any other message is ignored.
    void messageReceived (const HVXMessage* message) override;

    void parameterValueChanged (int parameterIndex, float newValue) override;
    // The start of a gesture counts as a parameter edit.
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    //==============================================================================
    // Message thread: moves what the audio thread and other threads handed over into the funnel,
    // creating the funnel when it is first needed. The tick calls it every second.
    void collectPendingActivity();

    // The running funnel, or null. Message thread.
    std::shared_ptr<HVXNewSessionFunnel> getSessionFunnel() const { return funnel; }

    //==============================================================================
    // Sets the common properties on the event object, replacing members of the same names:
    // "user_identifier", "product_identifier", "product_version", "host_app", "operating_system",
    // "cpu_model", "region" and "wrapper_type" (all text).
    static void addCommonProperties (nlohmann::json& event, int wrapperType);

    // The JUCE wrapper type's name by index ("VST3" for 2), "" for an index outside the table.
    static juce::String getWrapperTypeName (int wrapperType);

    // The two-letter ISO 3166 country code of the user's locale, or "US" when there is none.
    static juce::String getUserRegion();

    static inline const std::string productIdentifier { BuildInfo::productSlug };
    static constexpr int collectIntervalMs = 1000;

private:
    static constexpr int numUserActions = 4;
    static constexpr int numSessionActions = 8;

    HVXNewSessionFunnel* getOrStartFunnel();
    void countUserActionInFunnel (HVXNewSessionFunnel& session, int actionType, int count) const;
    void countSessionActionInFunnel (HVXNewSessionFunnel& session, int actionType, int count) const;
    void addAudioSeconds (HVXNewSessionFunnel& session, float seconds) const;
    static bool isOnMessageThread();

    void timerCallback() override;

    const HVXMillisecondClock clock;
    nlohmann::json state;
    std::shared_ptr<HVXNewSessionFunnel> funnel;

    // Handed over by the audio thread and by counters called off the message thread.
    std::atomic<double> pendingEngagementSeconds { 0.0 };
    std::atomic<bool> engagementPending { false };
    std::array<std::atomic<int>, numUserActions> pendingUserActions {};
    std::array<std::atomic<int>, numSessionActions> pendingSessionActions {};
    std::atomic<bool> activityPending { false };

    static_assert (std::atomic<double>::is_always_lock_free);

    JUCE_DECLARE_NON_COPYABLE (HVXAnalyticsManager)
};
