#pragma once

#include "foundation/HVXProcessorInterface.h"
#include "plugin/HVXProcessorServices.h"
#include "support/TempDataRoot.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class HVXActionableIssueManager;
class HVXGlobalInfo;
class HVXMessageManager;
class HVXRequestManager;
class HVXLogger;
class HVXParameterManager;
class HVXSessionInfo;
class HVXThreadPoolManager;

namespace varnel::test
{
// A play head whose answer a test sets: `position` while `hasPosition` is true, else none.
class ScriptedPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override;

    // Sets a playing (or stopped) position at `timeInSamples` with a tempo of `bpm`.
    void setPlaying (bool isPlaying, juce::int64 timeInSamples, double bpm = 120.0);

    PositionInfo position;
    bool hasPosition = true;
};

// A processor for tests of code that needs a real plug-in instance: a juce::AudioProcessor (stereo
// "Input" and "Output") that is its own HVXProcessorInterface, built like the plug-in's processor
// from the real managers that exist so far, in the plug-in's start-up order, over a temporary data
// root so that every file it writes (settings, log) stays out of the user's folders:
//
//   global settings, session information, issue queue, logger, worker pools, message bus, request
//   manager, and the parameter manager with the filter node's eleven host parameters (host indices
//   0 to 10);
//
// plus the processor services (output fade, profiling, tempo and jumps, switches). Getters of the
// managers that do not exist yet answer null.
//
// Its audio callback runs the services' steps of the plug-in's callback around `processAudio`
// (which passes the audio through when empty): start of block (tempo, profiling), fade-in delay =
// the reported latency, play-position jump, the clamp (with `oversamplingFactor`), the output fade
// with its suspension, end of block. processBlockAsHost calls it as the plug-in wrapper does.
class TestProcessor : public juce::AudioProcessor,
                      public HVXProcessorInterface
{
public:
    // With a data root of its own, removed with the processor. The data root is process-wide: a
    // second processor alive at the same time must be built over the first's root.
    TestProcessor();

    // Over a data root the test made (to put files there first) or another processor's; it must
    // outlive the processor.
    explicit TestProcessor (const TempDataRoot& dataRoot);

    // Shuts the worker pools down first, then destroys the managers in the plug-in's order.
    ~TestProcessor() override;

    // One block as the plug-in wrapper runs it: under the callback lock, and while processing is
    // suspended the buffer is cleared instead of calling processBlock.
    void processBlockAsHost (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);

    // Runs `numBlocks` blocks of `blockSize` samples of a constant 1.0 on both channels through
    // processBlockAsHost; each block's output is handed to `inspect` when given.
    void runConstantBlocks (int numBlocks, int blockSize,
                            const std::function<void (const juce::AudioBuffer<float>&)>& inspect = {});

    // The audio path between the callback's start and its clamp and fade; pass-through when empty.
    std::function<void (juce::AudioBuffer<float>&, juce::MidiBuffer&)> processAudio;

    // The oversampling factor the clamp sees.
    int oversamplingFactor = 1;

    HVXProcessorServices& getServices() noexcept { return *services; }
    HVXParameterManager& getParameterManagerObject() noexcept { return *parameterManager; }
    HVXGlobalInfo& getGlobalInfoObject() noexcept { return *globalInfo; }
    HVXMessageManager& getMessageManagerObject() noexcept { return *messageManager; }
    HVXThreadPoolManager& getThreadPoolManagerObject() noexcept { return *threadPoolManager; }
    HVXActionableIssueManager& getActionableIssueManagerObject() noexcept { return *issueManager; }
    HVXRequestManager& getRequestManagerObject() noexcept { return *requestManager; }
    const TempDataRoot& getTempDataRoot() const noexcept { return tempDataRoot; }

    //==============================================================================
    const juce::String getName() const override { return "Test Processor"; }
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "None"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    //==============================================================================
    juce::AudioProcessor& getAudioProcessor() override { return *this; }
    HVXProcessorSettings* getProcessorSettings() override { return nullptr; }
    HVXActionableIssueManagerInterface* getActionableIssueManager() override;
    HVXAudioGraphManagerInterface* getAudioGraphManager() override { return nullptr; }
    HVXGlobalInfoInterface* getGlobalInfo() override;
    HVXMessageManagerInterface* getMessageManager() override;
    HVXModulationManager* getModulationManager() override { return nullptr; }
    HVXParameterManagerInterface* getParameterManager() override;
    HVXPresetManagerInterface* getPresetManager() override { return nullptr; }
    HVXRequestManagerInterface* getRequestManager() override;
    HVXAnalyticsManagerInterface* getAnalyticsManager() override { return nullptr; }
    HVXSessionInfo* getSessionInfo() override { return sessionInfo.get(); }
    HVXThreadPoolManagerInterface* getThreadPoolManager() override;
    juce::AudioFormatManager* getAudioFormats() override { return nullptr; }
    HVXLogger* getLogger() override { return logger.get(); }
    HVXLogStream getOrCreateLogger() override;

    void resumeWithFadeIn() override { services->resumeWithFadeIn(); }
    void fadeOutAndWait() override { services->fadeOutAndWait(); }
    float getCpuLoad() override { return services->getCpuLoad(); }
    void setProfilingEnabled (bool enabled) override { services->setProfilingEnabled (enabled); }
    float getHostBpm() override { return services->getHostBpm(); }
    bool didPlayPositionJump() override { return services->didPlayPositionJump(); }
    void launchUpdateCheck() override { services->launchUpdateCheck(); }
    void setClampOversampledOutput (bool shouldClamp) override { services->setClampOversampledOutput (shouldClamp); }
    void setMidiOutputFromGraph (bool shouldUseGraphMidi) override { services->setMidiOutputFromGraph (shouldUseGraphMidi); }

private:
    TestProcessor (std::unique_ptr<TempDataRoot> ownRoot, const TempDataRoot* externalRoot);

    std::unique_ptr<TempDataRoot> ownDataRoot;
    const TempDataRoot& tempDataRoot;

    // In the plug-in's declaration order, so that they are destroyed in its order.
    std::unique_ptr<HVXGlobalInfo> globalInfo;
    std::unique_ptr<HVXMessageManager> messageManager;
    std::unique_ptr<HVXLogger> logger;
    std::unique_ptr<HVXActionableIssueManager> issueManager;
    std::unique_ptr<HVXParameterManager> parameterManager;
    std::unique_ptr<HVXSessionInfo> sessionInfo;
    std::unique_ptr<HVXRequestManager> requestManager;
    std::unique_ptr<HVXThreadPoolManager> threadPoolManager;
    std::unique_ptr<HVXProcessorServices> services;

    JUCE_DECLARE_NON_COPYABLE (TestProcessor)
};
} // namespace varnel::test
