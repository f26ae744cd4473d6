#pragma once

#include "plugin/HVXProcessorOverrides.h"
#include "foundation/HVXProcessorInterface.h"

#include <functional>
#include <memory>

class HVXActionableIssueManager;
class HVXAnalyticsManager;
class HVXAudioGraphManager;
class HVXGraphModulationRouting;
class HVXGlobalInfo;
class HVXLogger;
class HVXMessageManager;
class HVXModulationManager;
class HVXParameterManager;
class HVXPresetManager;
class HVXRequestManager;
class HVXSessionInfo;
class HVXThreadPoolManager;

// The layer of the processor that creates, owns and destroys every manager of a plug-in instance,
// and answers the manager getters of HVXProcessorInterface. Its constructor fixes the start-up
// order of the whole plug-in: each manager may reach, through the processor interface, the
// managers created before it and none created after it (their getters answer null until then).
//
// Start-up, in order: the audio processor with stereo buses "Input" and "Output"; the product data
// folder (created when missing, its write access checked and problems logged); the processor
// settings; the global settings (loaded, the four start-up keys written where missing); the
// session information; the issue queue; the logger; the worker pools; the message bus; the
// request manager; the graph manager; the parameter manager with the filter node's eleven host
// parameters; the preset manager with the favourites (its tag index of the preset packs queued for a worker); the
// modulation manager; the audio formats; the analytics manager; the health ping, queued; and, when
// the maker's folder is
// still missing, the "Missing support directory" issue. The analytics manager follows the audio
// formats: it listens to every host parameter, so it comes after them.
//
// Background work (the worker pools' jobs: requests, the update check, analytics events) reaches
// the processor through its virtual functions, so none may run while a constructor or destructor of
// the processor's classes runs: that would race with their setting of the object's dynamic type and
// could call a function of a part that is not (or no longer) there. Jobs queued during construction
// (the health ping, the update check) are held until the most-derived class's constructor calls
// startBackgroundWork at its end; its destructor calls stopBackgroundWork before anything else.
//
// Shut-down: stopBackgroundWork ends a running new-session funnel ("ProductExit") and shuts the
// worker pools down (each waiting a limited time for its jobs; jobs queued after that are held and
// never run), so that no background work runs while the processor is torn down; the processor base
// then tears down its own members, and destroyManagers destroys the managers one by one in the
// reverse of their declaration order, which is not the reverse of their creation order: audio
// formats, worker pools, analytics, request manager, session information, modulation manager, the
// modulation routing, parameters, issue queue, graph, presets, logger, processor settings, message
// bus, global settings.
class HVXProcessorManagers : public HVXProcessorOverrides,
                             public HVXProcessorInterface
{
public:
    ~HVXProcessorManagers() override;

    // Starts the background work held since construction; later jobs start as they are queued.
    // Called by the most-derived class at the end of its constructor.
    void startBackgroundWork();

    // Ends the funnel and shuts the worker pools down, once; jobs queued later are never started.
    // Called by the most-derived class's destructor first (the hub's own destructor calls it too).
    void stopBackgroundWork();

    // The graph manager itself, for the processor base and tests; null only during start-up.
    HVXAudioGraphManager* getAudioGraphManagerObject() noexcept { return audioGraphManager.get(); }

    //==============================================================================
    juce::AudioProcessor& getAudioProcessor() override { return *this; }
    HVXProcessorSettings* getProcessorSettings() override;
    HVXActionableIssueManagerInterface* getActionableIssueManager() override;
    HVXAudioGraphManagerInterface* getAudioGraphManager() override;
    HVXGlobalInfoInterface* getGlobalInfo() override;
    HVXMessageManagerInterface* getMessageManager() override;
    HVXModulationManager* getModulationManager() override;
    HVXParameterManagerInterface* getParameterManager() override;
    HVXPresetManagerInterface* getPresetManager() override;
    HVXRequestManagerInterface* getRequestManager() override;
    HVXAnalyticsManagerInterface* getAnalyticsManager() override;
    HVXSessionInfo* getSessionInfo() override;
    HVXThreadPoolManagerInterface* getThreadPoolManager() override;
    juce::AudioFormatManager* getAudioFormats() override;
    HVXLogger* getLogger() override;
    HVXLogStream getOrCreateLogger() override;

    //==============================================================================
    // Sees every step of start-up and shut-down by name ("create globalInfo", "shut down pools",
    // "destroy logger", ...) for as long as it lives: the way tests observe the fixed orders.
    // Process-wide; the recorder runs on the thread that builds or destroys the processor.
    class ScopedLifecycleRecorder
    {
    public:
        using Recorder = std::function<void (const juce::String& step)>;

        explicit ScopedLifecycleRecorder (Recorder recorder);
        ~ScopedLifecycleRecorder();

    private:
        Recorder previous;
        JUCE_DECLARE_NON_COPYABLE (ScopedLifecycleRecorder)
    };

    // Test support: while one lives on a thread, processors built on that thread leave out the
    // background requests of start-up (the health ping and the update check), so that a test of
    // one manager sees only the requests it makes. The product never makes one.
    class ScopedQuietStartUp
    {
    public:
        ScopedQuietStartUp();
        ~ScopedQuietStartUp();

        static bool isActiveOnThisThread() noexcept;

    private:
        JUCE_DECLARE_NON_COPYABLE (ScopedQuietStartUp)
    };

protected:
    // Runs the whole start-up; only the processor base constructs the hub.
    HVXProcessorManagers();

    static void recordLifecycleStep (const juce::String& step);

private:
    static BusesProperties mainBuses();

public:
    // Registers the processor's audio formats: JUCE's basic ones in JUCE's order (WAV the default),
    // with WAV and AIFF behind our header walk and MP3 through the guarded decoder, then the
    // product's scrambled ones.
    static void registerAudioFormats (juce::AudioFormatManager& formats);

private:
    void createManagers();
    void destroyManagers();
    void createPresetManager();
    void queueHealthPing();
    void queueIssueWhenMakerFolderIsMissing();

    // Declared in the order that destroyManagers destroys them in reverse (see above).
    std::unique_ptr<HVXGlobalInfo> globalInfo;
    std::unique_ptr<HVXMessageManager> messageManager;
    std::unique_ptr<HVXProcessorSettings> processorSettings;
    std::unique_ptr<HVXLogger> logger;
    std::unique_ptr<HVXPresetManager> presetManager;
    std::unique_ptr<HVXAudioGraphManager> audioGraphManager;
    std::unique_ptr<HVXActionableIssueManager> actionableIssueManager;
    std::unique_ptr<HVXParameterManager> parameterManager;
    std::unique_ptr<HVXGraphModulationRouting> modulationRouting;
    std::unique_ptr<HVXModulationManager> modulationManager;
    std::unique_ptr<HVXSessionInfo> sessionInfo;
    std::unique_ptr<HVXRequestManager> requestManager;
    std::unique_ptr<HVXAnalyticsManager> analyticsManager;
    std::unique_ptr<HVXThreadPoolManager> threadPoolManager;
    std::unique_ptr<juce::AudioFormatManager> audioFormats;

    bool backgroundWorkStopped = false;

    JUCE_DECLARE_NON_COPYABLE (HVXProcessorManagers)
};
