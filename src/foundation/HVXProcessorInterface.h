#pragma once

// The one seam through which managers, graph nodes, jobs, requests, issues and views reach the rest
// of a plug-in instance. The processor implements it; everything else receives a pointer to it
// through its constructor (see HVXProcessorAccess) and never looks the processor up globally.
//
// This header stays a pure interface: the managers are only declared here, so that the foundation
// code that includes it does not depend on the subsystems above it.

namespace juce
{
class AudioProcessor;
class AudioFormatManager;
} // namespace juce

class HVXProcessorSettings;
class HVXActionableIssueManagerInterface;
class HVXAudioGraphManagerInterface;
class HVXGlobalInfoInterface;
class HVXMessageManagerInterface;
class HVXModulationManager;
class HVXParameterManagerInterface;
class HVXPresetManagerInterface;
class HVXRequestManagerInterface;
class HVXAnalyticsManagerInterface;
class HVXSessionInfo;
class HVXThreadPoolManagerInterface;
class HVXLogger;
class HVXLogStream;

class HVXProcessorInterface
{
public:
    virtual ~HVXProcessorInterface() = default;

    //==============================================================================
    // One getter per manager. The processor owns every object returned; callers never delete them.
    // A getter called while the processor is still being built may return null for a manager that
    // is created later.

    virtual juce::AudioProcessor& getAudioProcessor() = 0;
    virtual HVXProcessorSettings* getProcessorSettings() = 0;
    virtual HVXActionableIssueManagerInterface* getActionableIssueManager() = 0;
    virtual HVXAudioGraphManagerInterface* getAudioGraphManager() = 0;
    virtual HVXGlobalInfoInterface* getGlobalInfo() = 0;
    // Null while the processor holds no bus (late in its destruction).
    virtual HVXMessageManagerInterface* getMessageManager() = 0;
    virtual HVXModulationManager* getModulationManager() = 0;
    virtual HVXParameterManagerInterface* getParameterManager() = 0;
    virtual HVXPresetManagerInterface* getPresetManager() = 0;
    virtual HVXRequestManagerInterface* getRequestManager() = 0;
    virtual HVXAnalyticsManagerInterface* getAnalyticsManager() = 0;
    virtual HVXSessionInfo* getSessionInfo() = 0;
    virtual HVXThreadPoolManagerInterface* getThreadPoolManager() = 0;
    virtual juce::AudioFormatManager* getAudioFormats() = 0;
    // May be null during start-up.
    virtual HVXLogger* getLogger() = 0;
    // A fresh line builder bound to the logger, creating the logger first when there is none yet (a
    // manager built before the logger that must log). Callers include "foundation/HVXLogStream.h".
    virtual HVXLogStream getOrCreateLogger() = 0;

    //==============================================================================
    // Services of the processor itself.

    // Prepares what a load changed (never on the audio thread), ends a suspension and fades the
    // output back in.
    virtual void resumeWithFadeIn() = 0;
    // Fades the output out; on any thread but the audio thread, once audio has run, waits at most
    // 200 ms for silence and suspends processing.
    virtual void fadeOutAndWait() = 0;
    // The smoothed processing load, 0 to 1, while profiling is enabled; else 0.
    virtual float getCpuLoad() = 0;
    virtual void setProfilingEnabled (bool enabled) = 0;
    // The host tempo of the latest block that reported one; 120 until then.
    virtual float getHostBpm() = 0;
    // Whether the host's play position did not continue from the previous block in the latest block.
    virtual bool didPlayPositionJump() = 0;
    // Queues the update-check job and returns at once.
    virtual void launchUpdateCheck() = 0;
    virtual void setClampOversampledOutput (bool shouldClamp) = 0;
    virtual void setMidiOutputFromGraph (bool shouldUseGraphMidi) = 0;
};
