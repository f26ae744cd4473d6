/*
 * Follows one session from a start event to an end event. In between, a repeating timer adds the
 * time since its last tick to the editor-open or the editor-closed total and compares the idle
 * time with a limit. Once the limit is passed, the timer stops and the manager is asked on the
 * message thread to end the funnel. Both events carry the same kind of report, which turns
 * counters and audio times into weighted scores, classes the session by them and packs the result
 * as JSON.
 */
#include "online/HVXNewSessionFunnel.h"

#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSessionInfo.h"
#include "online/HVXAnalyticsManager.h"
#include "online/HVXJsonWrap.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>

namespace
{
const std::string sessionStartEvent { "v3_session_start" };
const std::string sessionEndEvent { "v3_session_end" };

// Report weights and thresholds. Editor-open times are seconds; all arithmetic is single precision.
constexpr float weightSpanSeconds = 60.0f * 15.0f;
// The share of the weight lost over the full span: it falls evenly from 1 at 0 s to 0.625 at 450 s
// and 0.25 from 900 s on.
constexpr float weightReduction = 0.75f;
constexpr float editBoostFromSeconds = 600.0f; // at or above
constexpr float editBoost = 1.1f;
constexpr float macroDampFromSeconds = 900.0f; // above
constexpr float macroDamp = 0.9f;
constexpr float browseDampFromSeconds = 1200.0f; // above
constexpr float browseDamp = 0.8f;
constexpr float previewAudioCap = 6.0f;
constexpr float previewAudioFullSeconds = 20.0f;
constexpr float successfulScore = 4.0f;
constexpr float successfulAudioOpen = 10.0f;
constexpr float successfulAudioClosed = 20.0f;
constexpr float shortExitPenalty = -10.0f;
constexpr float shortExitAudioSeconds = 30.0f;
constexpr float someClosedAudioSeconds = 20.0f;
constexpr float muchClosedAudioSeconds = 60.0f;
constexpr float someClosedAudioBonus = 2.0f;
constexpr float muchClosedAudioBonus = 5.0f;
constexpr float audioScoreCap = 10.0f;
constexpr float audioScoreFullSeconds = 600.0f;
constexpr float useScoreCap = 10.0f;
constexpr float creationScoreMinimum = -10.0f;
constexpr float creationScoreMaximum = 30.0f;
constexpr float dominanceFactor = 1.3f;
constexpr float browsingOnlyScore = 6.0f; // above

struct Scores
{
    float edits = 0.0f;
    float macro = 0.0f;
    float browsing = 0.0f;
    float total = 0.0f;
};

// The tests run in order and the first match wins, so "balanced" is ruled out before a leader is
// sought. Browsing alone between 1 and 6 matches no class and gives "unknown".
const char* classifySession (const Scores& scores, bool successful)
{
    const auto top = std::max ({ scores.edits, scores.macro, scores.browsing });
    const auto low = std::min ({ scores.edits, scores.macro, scores.browsing });

    // Three weak scores can still add up: 0.4 each makes 1.2, which is "unknown" rather than
    // "abandoned".
    if (top < 1.0f)
        return scores.total >= 1.0f || successful ? "unknown" : "abandoned";

    // The spread must be under a quarter of the top score: 4, 3.5 and 3.2 differ by 0.8, less than
    // 1, and count as balanced.
    if (scores.total > 2.0f && 0.25f * top > top - low)
        return "balanced";

    // The leader must beat each of the others by more than 30 percent: edits of 5 pass against
    // macro 3 (3.9) and browsing 2 (2.6).
    if (scores.edits > dominanceFactor * scores.macro && scores.edits > dominanceFactor * scores.browsing)
        return "sound_design";

    if (scores.macro > dominanceFactor * scores.edits && scores.macro > dominanceFactor * scores.browsing)
        return "preset_focused";

    if (scores.edits < 1.0f && scores.macro < 1.0f && scores.browsing > browsingOnlyScore)
        return "browsing_only";

    return "unknown";
}

// A state that is not an object, or lacks the key, gives JSON null, so the report keeps the member
// either way.
nlohmann::json stateEntry (const nlohmann::json& state, const char* key)
{
    return state.is_object() && state.contains (key) ? state.at (key) : nlohmann::json();
}
} // namespace

HVXNewSessionFunnel::HVXNewSessionFunnel (HVXProcessorInterface* processor, HVXAnalyticsManager& owner,
                                          HVXMillisecondClock timeSource)
    : HVXFunnelBase (processor),
      analytics (owner),
      clock (std::move (timeSource))
{
}

HVXNewSessionFunnel::~HVXNewSessionFunnel()
{
    // Stops the ticks while the members that timerCallback uses still exist.
    stopTimer();
}

bool HVXNewSessionFunnel::isEditorOpen() const
{
    return processorInterface != nullptr && processorInterface->getAudioProcessor().getActiveEditor() != nullptr;
}

// Needs startTime and entryPoint set beforehand, because the report sent here reads both.
void HVXNewSessionFunnel::start()
{
    lastActivity = now();
    analytics.sendEvent (sessionStartEvent, createReport());
    lastTick = now();
    // The lower bound of 1 keeps a zero or negative interval from reaching the timer.
    startTimer (std::max (1, timerInterval));

    if (processorInterface != nullptr)
        if (auto* session = processorInterface->getSessionInfo())
            session->clearNewSessionFlag();
}

// Needs exitPoint set beforehand: it is reported and also affects the score. The timer stops
// first, so no further tick adds to the totals.
void HVXNewSessionFunnel::end()
{
    stopTimer();
    analytics.sendEvent (sessionEndEvent, createReport());
}

void HVXNewSessionFunnel::timerCallback()
{
    const auto present = now();
    const auto elapsedMs = present - lastTick;
    lastTick = present;

    // The cast cuts to whole milliseconds before the division: 2500 ms become 2.5 s.
    const auto seconds = (float) (juce::int64) ((double) elapsedMs * 0.001 * 1000.0) / 1000.0f;

    // The whole tick goes to the state the editor is in now, even if it opened or closed since the
    // last one.
    if (isEditorOpen())
        editorOpenTime += seconds;
    else
        editorClosedTime += seconds;

    const auto idleMs = present - lastActivity;
    const auto limitMs = isEditorOpen() ? timeoutEditorOpen : timeoutEditorClosed;

    // Idle time exactly at the limit does not end the session; it has to be exceeded.
    if (idleMs <= limitMs)
        return;

    // Stopped before the call is posted, so that later ticks cannot post another time-out while it
    // waits.
    stopTimer();

    // The owner ends the funnel later on the message thread. By then the plug-in may be gone, and
    // with it the owner and this funnel: the call holds only a weak pointer to the funnel, whose
    // owner holds the one strong pointer, so it ends nothing once either is gone.
    juce::MessageManager::callAsync ([weakFunnel = weak_from_this()] {
        // The locked pointer also keeps the funnel alive until endFunnel returns, even if the
        // manager lets go of its own pointer meanwhile.
        if (const auto funnel = weakFunnel.lock())
            funnel->analytics.endFunnel (exitEngagementTimeout);
    });
}

nlohmann::json HVXNewSessionFunnel::createReport() const
{
    const auto uiOpenSeconds = editorOpenTime;
    const auto weight = 1.0f - weightReduction * juce::jlimit (0.0f, 1.0f, uiOpenSeconds / weightSpanSeconds);
    const auto editFactor = uiOpenSeconds >= editBoostFromSeconds ? editBoost : 1.0f;
    const auto macroFactor = uiOpenSeconds > macroDampFromSeconds ? macroDamp : 1.0f;
    const auto browseFactor = uiOpenSeconds > browseDampFromSeconds ? browseDamp : 1.0f;

    Scores scores;
    // Rarer actions count for more: 10 parameter edits, one modulation and one saved preset give
    // 10 + 3 + 6 = 19. At 600 s of open editor the weight is 0.5 and the boost 1.1, leaving about
    // 10.45.
    scores.edits = weight * editFactor
                   * ((float) parameterEdits + 3.0f * (float) modulationsCreated
                      + 4.0f * (float) depthModulationsCreated + 6.0f * (float) presetsSaved);
    scores.macro = weight * macroFactor * ((float) presetsLoaded + 2.0f * (float) macroEdits);
    // The preview part grows quickly at first and then flattens: 0 s gives 0, 5 s about 3.5, and
    // 20 s or more the cap of 6.
    scores.browsing = weight * browseFactor
                      * (std::min (previewAudioCap * std::log1p (audioPreviewing) / std::log1p (previewAudioFullSeconds),
                                   previewAudioCap)
                         + 2.0f * (float) searches);
    scores.total = scores.edits + scores.macro + scores.browsing;

    const auto successful = scores.total >= successfulScore && audioEditorOpen >= successfulAudioOpen
                            && audioEditorClosed >= successfulAudioClosed;

    const auto allAudio = audioEditorOpen + audioEditorClosed;
    // Only a product exit with under 30 s of audio in total is penalised; a time-out never is.
    const auto exitPenalty = exitPoint == exitProductExit && allAudio < shortExitAudioSeconds ? shortExitPenalty : 0.0f;
    const auto closedAudioBonus = audioEditorClosed < someClosedAudioSeconds   ? 0.0f
                                  : audioEditorClosed < muchClosedAudioSeconds ? someClosedAudioBonus
                                                                               : muchClosedAudioBonus;
    // The same logarithmic shape as for previews: 60 s of audio give about 6.4, and 600 s reach
    // the cap of 10.
    const auto audioScore = std::min (audioScoreCap * std::log1p (allAudio) / std::log1p (audioScoreFullSeconds), audioScoreCap);
    const auto useScore = std::min (0.5f * scores.browsing + scores.edits + scores.macro, useScoreCap);
    // A product exit after 25 s of audio, all with the editor closed, and a use score of 4 gives
    // -10 + 2 + 5.1 + 4, about 1.1.
    const auto creationScore = juce::jlimit (creationScoreMinimum, creationScoreMaximum,
                                             exitPenalty + closedAudioBonus + audioScore + useScore);

    // Each use of the elapsed time reads the clock afresh.
    const auto elapsedSeconds = [this] { return (float) ((double) (now() - startTime) * 0.001); };
    // The test avoids a division by zero when the start report is made within the same millisecond
    // as startTime.
    const auto uiOpenRatio = elapsedSeconds() > 0.0f ? uiOpenSeconds / elapsedSeconds() : 0.0f;

    const auto& state = analytics.getState();

    return HVXJsonWrap ({ { "funnel_id", funnelId.toStdString() },
                          { "entry_point", getEntryPointName (entryPoint).toStdString() },
                          { "exit_point", getExitPointName (exitPoint).toStdString() },
                          { "last_view_opened", stateEntry (state, "last_view_opened") },
                          { "last_panel_opened", stateEntry (state, "last_panel_opened") },
                          { "plugin_destroyed", exitPoint == exitProductExit },
                          { "parameter_edit_count", parameterEdits },
                          { "macro_edit_count", macroEdits },
                          { "modulation_created_count", modulationsCreated },
                          { "depth_modulation_created_count", depthModulationsCreated },
                          { "searches_triggered", searches },
                          { "presets_saved", presetsSaved },
                          { "presets_loaded", presetsLoaded },
                          { "edits_intensity_score", scores.edits },
                          { "macro_score", scores.macro },
                          { "browsing_score", scores.browsing },
                          { "creation_success_score", creationScore },
                          { "successful_session", successful },
                          { "session_type", classifySession (scores, successful) },
                          { "ui_open_ratio", uiOpenRatio },
                          { "elapsed_time_seconds", elapsedSeconds() },
                          { "ui_open_duration_sec", editorOpenTime },
                          { "ui_closed_duration_sec", editorClosedTime },
                          { "audio_generated_previewing", audioPreviewing },
                          { "audio_generated_ui_open", audioEditorOpen },
                          { "audio_generated_ui_closed", audioEditorClosed } })
        .release();
}
