/*
 * Creates and tears down the managers that the rest of the plug-in reaches through this object's
 * getters. The constructor builds them in dependency order on the calling thread. Work queued
 * meanwhile waits in the held thread pools until startBackgroundWork releases it. Teardown first
 * stops that work and then destroys the managers in an order of its own, which is not the reverse
 * of creation. Creation, destruction and the background-work transitions are reported to an
 * optional process-wide recorder, and a per-thread counter can suppress the start-up ping.
 */
#include "plugin/HVXProcessorManagers.h"

#include "foundation/HVXActionableIssueManager.h"
#include "foundation/HVXDataFolders.h"
#include "foundation/HVXFolderAccess.h"
#include "foundation/HVXGlobalInfo.h"
#include "foundation/HVXLogStream.h"
#include "foundation/HVXLogger.h"
#include "foundation/HVXMessageManager.h"
#include "foundation/HVXSessionInfo.h"
#include "foundation/HVXSharedVocabulary.h"
#include "foundation/HVXThreadPoolManager.h"
#include "graph/HVXAudioGraphManager.h"
#include "online/HVXAnalyticsManager.h"
#include "online/HVXFunnelBase.h"
#include "online/HVXPingTestRequest.h"
#include "online/HVXRequestManager.h"
#include "params/HVXModulationManager.h"
#include "params/HVXParameterManager.h"
#include "plugin/HVXGraphModulationRouting.h"
#include "plugin/HVXGuardedMP3Format.h"
#include "plugin/HVXGuardedPcmFormat.h"
#include "plugin/HVXHalvaneMP3Format.h"
#include "plugin/HVXHalvaneWavFormat.h"
#include "plugin/HVXIssueNoDiskAccess.h"
#include "plugin/HVXPresetFavourites.h"
#include "plugin/HVXPresetManager.h"
#include "plugin/HVXPresetTagIndexJob.h"
#include "plugin/HVXProcessorSettings.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <mutex>
#include <utility>

namespace
{
// Guards the recorder returned by installedRecorder. As a function-local static it is constructed
// on first use, so it is ready even for a caller that runs during static initialisation.
std::mutex& recorderLock()
{
    static std::mutex lock;
    return lock;
}

// Hold recorderLock while using the returned reference. The recorder starts empty, and
// recordLifecycleStep then does nothing.
HVXProcessorManagers::ScopedLifecycleRecorder::Recorder& installedRecorder()
{
    static HVXProcessorManagers::ScopedLifecycleRecorder::Recorder recorder;
    return recorder;
}

// A depth rather than a flag, so that scopes can nest: two open scopes give 2, and closing the
// inner one leaves 1, which is still quiet. Each thread has its own count, so a scope affects only
// processors constructed on the thread that opened it.
thread_local int quietStartUpDepth = 0;

} // namespace

//==============================================================================
HVXProcessorManagers::ScopedLifecycleRecorder::ScopedLifecycleRecorder (Recorder recorder)
{
    const std::lock_guard<std::mutex> guard (recorderLock());
    // The displaced recorder is kept for the destructor to put back. Nested scopes must therefore
    // end in reverse order of creation, or a recorder whose scope has ended would be reinstated.
    previous = std::exchange (installedRecorder(), std::move (recorder));
}

HVXProcessorManagers::ScopedLifecycleRecorder::~ScopedLifecycleRecorder()
{
    const std::lock_guard<std::mutex> guard (recorderLock());
    installedRecorder() = std::move (previous);
}

HVXProcessorManagers::ScopedQuietStartUp::ScopedQuietStartUp()
{
    ++quietStartUpDepth;
}

HVXProcessorManagers::ScopedQuietStartUp::~ScopedQuietStartUp()
{
    --quietStartUpDepth;
}

bool HVXProcessorManagers::ScopedQuietStartUp::isActiveOnThisThread() noexcept
{
    return quietStartUpDepth > 0;
}

void HVXProcessorManagers::recordLifecycleStep (const juce::String& step)
{
    // The recorder is copied under the lock and called after the lock is released. The mutex is
    // not recursive, so a recorder that itself recorded a step or opened a scope would deadlock if
    // called while it was held. In return, a copy taken on another thread may still be running
    // just after its scope has ended.
    ScopedLifecycleRecorder::Recorder recorder;

    {
        const std::lock_guard<std::mutex> guard (recorderLock());
        recorder = installedRecorder();
    }

    if (recorder != nullptr)
        recorder (step);
}

//==============================================================================
juce::AudioProcessor::BusesProperties HVXProcessorManagers::mainBuses()
{
    // Evaluated for the base class initialiser, before any member of this class exists, so it must
    // not use object state. Both buses are stereo and enabled by default.
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

// Runs before the members of HVXProcessorBase exist, so no manager may use the derived class's
// services while it is being created.
HVXProcessorManagers::HVXProcessorManagers()
    : HVXProcessorOverrides (mainBuses())
{
    createManagers();
}

HVXProcessorManagers::~HVXProcessorManagers()
{
    // Must come first, because it still uses the analytics and thread pool managers that
    // destroyManagers releases.
    stopBackgroundWork();
    destroyManagers();
}

void HVXProcessorManagers::createManagers()
{
    // Problems with the product folder are only logged: the plug-in works without it.
    hvx::checkFolderWriteAccess (hvx::getProductDataFolder());

    // Every manager receives this object, and the getter of one not yet created returns null.
    // Moving a creation step therefore changes what the constructors after it can reach.
    processorSettings = std::make_unique<HVXProcessorSettings> (this);
    recordLifecycleStep ("create processorSettings");

    globalInfo = std::make_unique<HVXGlobalInfo> (this);
    recordLifecycleStep ("create globalInfo");

    sessionInfo = std::make_unique<HVXSessionInfo> (this);
    sessionInfo->ensureDefaults();
    recordLifecycleStep ("create sessionInfo");

    actionableIssueManager = std::make_unique<HVXActionableIssueManager> (this);
    actionableIssueManager->preferIssuesOfType<HVXIssues::NoDiskAccess>();
    recordLifecycleStep ("create actionableIssueManager");

    // A manager created above that had to log made a logger early; this one replaces it.
    logger = std::make_unique<HVXLogger> (this);
    recordLifecycleStep ("create logger");

    // Nothing queued from here on runs before the processor is complete.
    threadPoolManager = std::make_unique<HVXThreadPoolManager> (this);
    threadPoolManager->holdJobs();
    recordLifecycleStep ("create threadPoolManager");

    messageManager = std::make_unique<HVXMessageManager> (this);
    recordLifecycleStep ("create messageManager");

    requestManager = std::make_unique<HVXRequestManager> (this);
    recordLifecycleStep ("create requestManager");

    // Without a node until the processor base builds the graph.
    audioGraphManager = std::make_unique<HVXAudioGraphManager> (this);
    recordLifecycleStep ("create audioGraphManager");

    parameterManager = std::make_unique<HVXParameterManager> (this);
    parameterManager->createParameters();
    recordLifecycleStep ("create parameterManager");

    createPresetManager();
    recordLifecycleStep ("create presetManager");

    modulationManager = std::make_unique<HVXModulationManager> (this);
    // The routing is built on the graph manager, and the modulation manager gets only a raw
    // pointer to the routing. So the graph manager must exist first, and destroyManagers releases
    // the three in the opposite order.
    modulationRouting = std::make_unique<HVXGraphModulationRouting> (*audioGraphManager);
    modulationManager->setRouting (modulationRouting.get());
    modulationManager->setUserActionCounter ([this] (int actionType) {
        // Analytics is created after the modulation manager and destroyed before it.
        if (auto* analytics = getAnalyticsManager())
            analytics->countUserAction (actionType);
    });
    recordLifecycleStep ("create modulationManager");

    audioFormats = std::make_unique<juce::AudioFormatManager>();
    registerAudioFormats (*audioFormats);
    recordLifecycleStep ("create audioFormats");

    analyticsManager = std::make_unique<HVXAnalyticsManager> (this);
    recordLifecycleStep ("create analyticsManager");

    queueHealthPing();
    queueIssueWhenMakerFolderIsMissing();
}

// Call only once the thread pool manager exists and is holding jobs; otherwise the index job could
// start while later managers are still missing.
void HVXProcessorManagers::createPresetManager()
{
    presetManager = std::make_unique<HVXPresetManager> (this);
    // Unlike the tag index, the favourites are read right here, on the constructing thread.
    presetManager->getFavourites()->files = HVXPresetFavourites::read (HVXPresetFavourites::getFavouritesFile());

    // The library may be large or hostile: a worker reads it once the processor is complete, so
    // that a host creating the plug-in never waits on it.
    threadPoolManager->addJob (std::make_shared<HVXPresetTagIndexJob> (this, *presetManager->getPresetTagIndex()), {},
                               MessageNames::presetTagIndexReady);
}

void HVXProcessorManagers::queueHealthPing()
{
    // A quiet start-up queues no request and records no step for it.
    if (ScopedQuietStartUp::isActiveOnThisThread())
        return;

    // Its outcome gives the connection state its first value; nothing here waits for it.
    requestManager->addRequest (std::make_shared<HVXPingTestRequest> (this));
    recordLifecycleStep ("queue health ping");
}

void HVXProcessorManagers::queueIssueWhenMakerFolderIsMissing()
{
    const auto makerFolder = hvx::getMakerDataFolder();

    // An empty path counts as missing, and so does a path that leads to a plain file instead of a
    // folder.
    if (makerFolder.getFullPathName().isNotEmpty() && makerFolder.isDirectory())
        return;

    actionableIssueManager->addIssue (std::make_shared<HVXIssues::NoDiskAccess> (this), true, true);
}

void HVXProcessorManagers::startBackgroundWork()
{
    // Repeated calls do nothing, since the jobs are no longer held after the first. The flag is
    // needed as well: stopBackgroundWork holds jobs again, so the holding state alone would let a
    // late call restart them during teardown.
    if (backgroundWorkStopped || ! threadPoolManager->isHoldingJobs())
        return;

    threadPoolManager->startHeldJobs();
    recordLifecycleStep ("start background work");
}

void HVXProcessorManagers::stopBackgroundWork()
{
    // Only the first call does the work, so a derived destructor may call this early and the call
    // in this class's destructor then returns at once. By the time that later call runs, the
    // derived class's members are already gone.
    if (std::exchange (backgroundWorkStopped, true))
        return;

    // The funnel is ended while all managers still exist and before the pools are shut down.
    analyticsManager->endFunnel (HVXFunnelBase::exitProductExit);
    recordLifecycleStep ("end funnel");

    // Jobs still running reach the processor; they are stopped or awaited before any part of it
    // goes, and whatever the teardown queues is held, never run.
    threadPoolManager->holdJobs();
    threadPoolManager->shutdown();
    recordLifecycleStep ("shut down pools");
}

void HVXProcessorManagers::destroyManagers()
{
    // The step is recorded before the reset, so it precedes anything the manager's destructor
    // records. The reset clears the pointer before deleting the object, so the matching getter
    // already returns null while that destructor runs.
    const auto destroy = [] (auto& manager, const char* name) {
        recordLifecycleStep (juce::String ("destroy ") + name);
        manager.reset();
    };

    destroy (audioFormats, "audioFormats");
    destroy (threadPoolManager, "threadPoolManager");
    destroy (analyticsManager, "analyticsManager");
    destroy (requestManager, "requestManager");
    destroy (sessionInfo, "sessionInfo");
    destroy (modulationManager, "modulationManager");
    // Released after the modulation manager that points to it and before the graph manager it
    // refers to. It records no step of its own.
    modulationRouting.reset();
    destroy (parameterManager, "parameterManager");
    destroy (actionableIssueManager, "actionableIssueManager");
    destroy (audioGraphManager, "audioGraphManager");
    destroy (presetManager, "presetManager");
    destroy (logger, "logger");
    destroy (processorSettings, "processorSettings");
    destroy (messageManager, "messageManager");
    destroy (globalInfo, "globalInfo");
}

//==============================================================================
HVXProcessorSettings* HVXProcessorManagers::getProcessorSettings() { return processorSettings.get(); }
// Like the other getters here, this returns a pointer the caller does not own, null before the
// manager is created and after it is destroyed.
HVXActionableIssueManagerInterface* HVXProcessorManagers::getActionableIssueManager() { return actionableIssueManager.get(); }
HVXAudioGraphManagerInterface* HVXProcessorManagers::getAudioGraphManager() { return audioGraphManager.get(); }
HVXGlobalInfoInterface* HVXProcessorManagers::getGlobalInfo() { return globalInfo.get(); }
HVXMessageManagerInterface* HVXProcessorManagers::getMessageManager() { return messageManager.get(); }
HVXModulationManager* HVXProcessorManagers::getModulationManager() { return modulationManager.get(); }
HVXParameterManagerInterface* HVXProcessorManagers::getParameterManager() { return parameterManager.get(); }
HVXPresetManagerInterface* HVXProcessorManagers::getPresetManager() { return presetManager.get(); }
HVXRequestManagerInterface* HVXProcessorManagers::getRequestManager() { return requestManager.get(); }
HVXAnalyticsManagerInterface* HVXProcessorManagers::getAnalyticsManager() { return analyticsManager.get(); }
HVXSessionInfo* HVXProcessorManagers::getSessionInfo() { return sessionInfo.get(); }
HVXThreadPoolManagerInterface* HVXProcessorManagers::getThreadPoolManager() { return threadPoolManager.get(); }
// The format manager takes ownership of each format, hence the release calls and the bare new. It
// tries formats in the order of registration, so the two Halvane formats get a file only after the
// earlier ones have failed to open it. The flag true marks WAV as the default format. FLAC, Ogg
// Vorbis and Windows Media depend on the JUCE build settings.
void HVXProcessorManagers::registerAudioFormats (juce::AudioFormatManager& formats)
{
    formats.registerFormat (HVXGuardedPcmFormat::makeWav().release(), true);
    formats.registerFormat (HVXGuardedPcmFormat::makeAiff().release(), false);
#if JUCE_USE_FLAC
    formats.registerFormat (new juce::FlacAudioFormat(), false);
#endif
#if JUCE_USE_OGGVORBIS
    formats.registerFormat (new juce::OggVorbisAudioFormat(), false);
#endif
    formats.registerFormat (new HVXGuardedMP3Format(), false);
#if JUCE_USE_WINDOWS_MEDIA_FORMAT
    formats.registerFormat (new juce::WindowsMediaAudioFormat(), false);
#endif
    formats.registerFormat (new HVXHalvaneWavFormat(), false);
    formats.registerFormat (new HVXHalvaneMP3Format(), false);
}

juce::AudioFormatManager* HVXProcessorManagers::getAudioFormats() { return audioFormats.get(); }
HVXLogger* HVXProcessorManagers::getLogger() { return logger.get(); }

HVXLogStream HVXProcessorManagers::getOrCreateLogger()
{
    // The logger is null early in createManagers and again once destroyManagers has released it. A
    // manager that logs in either phase gets a new logger here instead of a null dereference.
    if (logger == nullptr)
        logger = std::make_unique<HVXLogger> (this);

    return HVXLogStream (*logger);
}
