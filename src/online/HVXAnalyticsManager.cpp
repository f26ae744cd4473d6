/*
 * Counts user activity into a funnel for new sessions and sends analytics events through the
 * processor's request manager. Activity on the message thread goes straight into the funnel, while
 * activity from other threads waits in atomics until the timer collects it. The funnel starts with
 * the first activity, provided the session info reports a new session, and ending it collects once
 * more before it is detached. Events sent take a separate path that adds the common properties and
 * queues a request, whereas tracked events are only counted and may leave a name in the shared
 * state.
 */
#include "online/HVXAnalyticsManager.h"

#include "foundation/HVXLogStream.h"
#include "foundation/HVXLogger.h"
#include "foundation/HVXMachineIdentifier.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSessionInfo.h"
#include "foundation/HVXSharedVocabulary.h"
#include "foundation/platform/HVXPlatformUserRegion.h"
#include "online/HVXVersionRecords.h"
#include "online/HVXEventRequest.h"
#include "online/HVXNewSessionFunnel.h"
#include "online/HVXRequestManagerInterface.h"

#include <cmath>

namespace
{
const std::string lastViewOpenedKey { "last_view_opened" };
const std::string lastPanelOpenedKey { "last_panel_opened" };
const std::string audioPreviewingKey { "audio_previewing" };
const std::string viewOpenedEvent { "view_opened" };
const std::string panelOpenedEvent { "panel_opened" };
const std::string trackedNameKey { "name" };
const juce::String userIdentifierPrefix { "unauthenticated_user_" };
const juce::String fallbackRegion { "US" };

// Names of JUCE's wrapper types, by their index.
const juce::StringArray wrapperTypeNames { "Undefined", "VST", "VST3", "AU", "AUv3", "AAX", "Standalone", "Unity", "LV2" };

std::string toStd (const juce::String& text)
{
    return text.toStdString();
}
} // namespace

HVXAnalyticsManager::HVXAnalyticsManager (HVXProcessorInterface* processor, HVXMillisecondClock timeSource)
    : HVXProcessorAccess (processor),
      HVXMessageListener (processor),
      clock (std::move (timeSource)),
      state (nlohmann::json::object())
{
    subscribe (MessageNames::performPresetLoadStateValidations);

    state[lastViewOpenedKey] = "";
    state[lastPanelOpenedKey] = "";

    // Gesture starts on these parameters are what count as parameter edits. The destructor has to
    // undo each registration, or a later gesture would call a destroyed listener.
    if (processorInterface != nullptr)
        for (auto* parameter : processorInterface->getAudioProcessor().getParameters())
            parameter->addListener (this);

    startTimer (collectIntervalMs);
}

HVXAnalyticsManager::~HVXAnalyticsManager()
{
    // The timer goes first, so that no tick collects into a funnel that is being torn down.
    stopTimer();

    if (processorInterface != nullptr)
        for (auto* parameter : processorInterface->getAudioProcessor().getParameters())
            parameter->removeListener (this);

    // The funnel is released here without an exit point or a call to end(); a caller who wants it
    // ended uses endFunnel beforehand.
    state = nullptr;
    funnel.reset();
}

//==============================================================================
void HVXAnalyticsManager::sendEvent (std::string_view eventName, nlohmann::json event)
{
    // Null stands for an event without properties of its own and becomes an empty object. An
    // array, string or number fails the check below and is dropped.
    if (event.is_null())
        event = nlohmann::json::object();

    if (! event.is_object())
    {
        // Common properties can only be members of an object; such an event is a caller's error.
        if (processorInterface != nullptr)
            processorInterface->getOrCreateLogger() << LogLevel::error << "analytics event is not an object: name="
                                                    << std::string (eventName);
        return;
    }

    const auto wrapperType = processorInterface != nullptr ? (int) processorInterface->getAudioProcessor().wrapperType
                                                           : (int) juce::AudioProcessor::wrapperType_Undefined;
    addCommonProperties (event, wrapperType);

    if (processorInterface == nullptr)
        return;

    // Without a request manager the event is dropped, not kept for later.
    if (auto* requests = processorInterface->getRequestManager())
        requests->addRequest (std::make_shared<HVXEventRequest> (processorInterface, eventName, event));
}

// Expects an object, as sendEvent ensures, because json's keyed access throws on arrays and plain
// values. A caller's property of the same name is overwritten.
void HVXAnalyticsManager::addCommonProperties (nlohmann::json& event, int wrapperType)
{
    event["user_identifier"] = toStd (userIdentifierPrefix + hvx::getMachineIdentifier());
    event["product_identifier"] = productIdentifier;
    event["product_version"] = toStd (hvx::getProgramVersion());
    event["host_app"] = toStd (HVXLogger::describeHostApplication());
    event["operating_system"] = toStd (juce::SystemStats::getOperatingSystemName());
    event["cpu_model"] = toStd (juce::SystemStats::getCpuModel());
    event["region"] = toStd (getUserRegion());
    event["wrapper_type"] = toStd (getWrapperTypeName (wrapperType));
}

// The table must keep the order of JUCE's enumeration: 3 gives "AU", while -1 or 9 lies outside
// its nine entries and gives an empty string.
juce::String HVXAnalyticsManager::getWrapperTypeName (int wrapperType)
{
    return juce::isPositiveAndBelow (wrapperType, wrapperTypeNames.size()) ? wrapperTypeNames[wrapperType] : juce::String();
}

juce::String HVXAnalyticsManager::getUserRegion()
{
    // Never JUCE's getUserRegion, which sets the process's C locale under the host's threads.
    const auto region = hvx::platform::getUserRegion();
    // "US" in a report can therefore also mean that the platform named no region.
    return region.isNotEmpty() ? region : fallbackRegion;
}

//==============================================================================
bool HVXAnalyticsManager::isOnMessageThread()
{
    // Does not create a message manager: where none exists the answer is false, and counts take
    // the atomic path.
    return juce::MessageManager::existsAndIsCurrentThread();
}

// A running funnel is returned without asking the session again, so clearing the new-session flag
// prevents later funnels but does not stop this one.
HVXNewSessionFunnel* HVXAnalyticsManager::getOrStartFunnel()
{
    if (funnel != nullptr)
        return funnel.get();

    auto* session = processorInterface != nullptr ? processorInterface->getSessionInfo() : nullptr;

    if (session == nullptr || ! session->isNewSession())
        return nullptr;

    funnel = std::make_shared<HVXNewSessionFunnel> (processorInterface, *this, clock);
    funnel->entryPoint = HVXFunnelBase::entryProductOpened;
    funnel->startTime = clock.now();
    funnel->start();
    return funnel.get();
}

// Without a funnel nothing is collected and pending counts stay for the next tick. Afterwards, new
// activity can start another funnel if the session still reports itself as new.
void HVXAnalyticsManager::endFunnel (int exitPoint)
{
    if (funnel == nullptr)
        return;

    // What the audio thread handed over since the last tick belongs in the report.
    collectPendingActivity();

    // Dropped before it ends, so that nothing it calls on the way can reach it again.
    const auto ending = std::move (funnel);
    ending->exitPoint = exitPoint;
    ending->end();
}

// The count is 1 for a direct call or the backlog since the last collection, where 0 changes
// nothing. Types without a tally still refresh the activity time, which the callers set.
void HVXAnalyticsManager::countUserActionInFunnel (HVXNewSessionFunnel& session, int actionType, int count) const
{
    switch (actionType)
    {
        case parameterEdit: session.parameterEdits += count; break;
        case macroEdit: session.macroEdits += count; break;
        case modulationCreated: session.modulationsCreated += count; break;
        case depthModulationCreated: session.depthModulationsCreated += count; break;
        default: break;
    }
}

void HVXAnalyticsManager::countSessionActionInFunnel (HVXNewSessionFunnel& session, int actionType, int count) const
{
    switch (actionType)
    {
        case searchTriggered: session.searches += count; break;
        case presetSaved: session.presetsSaved += count; break;
        case presetLoaded: session.presetsLoaded += count; break;
        default: break;
    }
}

// Puts the whole amount into one of three tallies, by the state at collection time and not when
// the audio ran. A closed editor takes precedence over previewing.
void HVXAnalyticsManager::addAudioSeconds (HVXNewSessionFunnel& session, float seconds) const
{
    if (processorInterface == nullptr || processorInterface->getAudioProcessor().getActiveEditor() == nullptr)
    {
        session.audioEditorClosed += seconds;
        return;
    }

    // Only a true bool means previewing; anything else a caller may have put there does not.
    const auto previewing = state.is_object() && state.contains (audioPreviewingKey)
                            && state.at (audioPreviewingKey).is_boolean() && state.at (audioPreviewingKey).get<bool>();

    if (previewing)
        session.audioPreviewing += seconds;
    else
        session.audioEditorOpen += seconds;
}

//==============================================================================
void HVXAnalyticsManager::countUserAction (int actionType)
{
    if (! isOnMessageThread())
    {
        if (juce::isPositiveAndBelow (actionType, numUserActions))
            pendingUserActions[(size_t) actionType].fetch_add (1, std::memory_order_relaxed);

        // Raised after the count with release order, so a collector that sees the flag also sees
        // the count. An unknown type adds no count but still registers as activity.
        activityPending.store (true, std::memory_order_release);
        return;
    }

    if (auto* session = getOrStartFunnel())
    {
        session->lastActivity = clock.now();
        countUserActionInFunnel (*session, actionType, 1);
    }
}

void HVXAnalyticsManager::countSessionAction (int actionType)
{
    if (! isOnMessageThread())
    {
        if (juce::isPositiveAndBelow (actionType, numSessionActions))
            pendingSessionActions[(size_t) actionType].fetch_add (1, std::memory_order_relaxed);

        activityPending.store (true, std::memory_order_release);
        return;
    }

    if (auto* session = getOrStartFunnel())
    {
        session->lastActivity = clock.now();
        countSessionActionInFunnel (*session, actionType, 1);
    }
}

void HVXAnalyticsManager::addEngagementTime (float seconds)
{
    // One NaN or infinity would spoil the running sum. Zero passes and still marks engagement.
    if (! std::isfinite (seconds) || seconds < 0.0f)
        return;

    auto pending = pendingEngagementSeconds.load (std::memory_order_relaxed);

    // A failed exchange reloads the total, so nothing is overwritten: if 1.5 has become 1.6
    // meanwhile, adding 0.01 retries and stores 1.61.
    while (! pendingEngagementSeconds.compare_exchange_weak (pending, pending + (double) seconds,
                                                             std::memory_order_relaxed))
    {
    }

    engagementPending.store (true, std::memory_order_release);
}

void HVXAnalyticsManager::collectPendingActivity()
{
    // Flags are taken before the values. In the reverse order, a count arriving in between would
    // have its flag cleared, and the next tick would see no activity.
    const auto engaged = engagementPending.exchange (false, std::memory_order_acquire);
    const auto active = activityPending.exchange (false, std::memory_order_acquire);
    const auto seconds = pendingEngagementSeconds.exchange (0.0, std::memory_order_relaxed);

    std::array<int, numUserActions> userActions {};
    std::array<int, numSessionActions> sessionActions {};

    // Exchanging with 0 reads and resets in one step, so no increment can fall between the two.
    for (size_t i = 0; i < userActions.size(); ++i)
        userActions[i] = pendingUserActions[i].exchange (0, std::memory_order_relaxed);

    for (size_t i = 0; i < sessionActions.size(); ++i)
        sessionActions[i] = pendingSessionActions[i].exchange (0, std::memory_order_relaxed);

    // An idle tick ends here, so it neither starts a funnel nor refreshes the activity time.
    if (! engaged && ! active && seconds <= 0.0)
        return;

    auto* session = getOrStartFunnel();

    // The atomics are already zeroed, so activity outside a new session is discarded instead of
    // piling up for a later funnel.
    if (session == nullptr)
        return;

    session->lastActivity = clock.now();

    for (size_t i = 0; i < userActions.size(); ++i)
        countUserActionInFunnel (*session, (int) i, userActions[i]);

    for (size_t i = 0; i < sessionActions.size(); ++i)
        countSessionActionInFunnel (*session, (int) i, sessionActions[i]);

    if (engaged || seconds > 0.0)
        addAudioSeconds (*session, (float) seconds);
}

void HVXAnalyticsManager::timerCallback()
{
    collectPendingActivity();
}

//==============================================================================
void HVXAnalyticsManager::trackEvent (std::string_view eventName, nlohmann::json event)
{
    const auto recordName = [&] (const std::string& key) {
        // Keyed access turns null into an object but throws on other non-object types, so such a
        // state is left alone.
        if (! state.is_object() && ! state.is_null())
            return;

        state[key] = event.is_object() && event.contains (trackedNameKey) ? event.at (trackedNameKey) : nlohmann::json();
    };

    if (eventName == viewOpenedEvent)
        recordName (lastViewOpenedKey);
    else if (eventName == panelOpenedEvent)
        recordName (lastPanelOpenedKey);

    // Counted whatever the event's name; it has no tally of its own, but it can start the funnel
    // and keeps its activity time current.
    countSessionAction (eventTracked);
}

void HVXAnalyticsManager::messageReceived (const HVXMessage* message)
{
    if (message == nullptr || message->name != MessageNames::performPresetLoadStateValidations)
        return;

    // The message must carry the host-restore flag first and the loaded version second. Loads that
    // do not restore host state leave the session flag untouched.
    const auto restoresHostState = (bool) message->args[0];
    const auto loadedVersion = message->args[1].toString();

    if (! restoresHostState || ! hvx::compareVersions (loadedVersion, hvx::getProgramVersion(), false))
        return;

    if (processorInterface != nullptr)
        if (auto* session = processorInterface->getSessionInfo())
            session->clearNewSessionFlag();
}

// Left empty so that automation and the steps within a gesture do not count as edits.
void HVXAnalyticsManager::parameterValueChanged (int, float)
{
}

void HVXAnalyticsManager::parameterGestureChanged (int, bool gestureIsStarting)
{
    // Counts once per gesture: 200 value changes inside one gesture make one edit, but a control
    // that opens a gesture for each drag step adds one per step.
    if (gestureIsStarting)
        countUserAction (parameterEdit);
}
