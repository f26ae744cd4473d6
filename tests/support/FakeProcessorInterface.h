#pragma once

#include "foundation/HVXProcessorInterface.h"

#include <memory>

namespace varnel::test
{
// A processor interface for tests of code that reaches its managers through the processor. Each
// getter returns the pointer a test put into the matching field (null by default); the services
// record their calls and answer the values a test set. getAudioProcessor answers `audioProcessor`
// when set, else a FakeAudioProcessor owned by the fake.
class FakeProcessorInterface : public HVXProcessorInterface
{
public:
    FakeProcessorInterface();
    ~FakeProcessorInterface() override;

    juce::AudioProcessor* audioProcessor = nullptr;
    HVXProcessorSettings* processorSettings = nullptr;
    HVXActionableIssueManagerInterface* actionableIssueManager = nullptr;
    HVXAudioGraphManagerInterface* audioGraphManager = nullptr;
    HVXGlobalInfoInterface* globalInfo = nullptr;
    HVXMessageManagerInterface* messageManager = nullptr;
    HVXModulationManager* modulationManager = nullptr;
    HVXParameterManagerInterface* parameterManager = nullptr;
    HVXPresetManagerInterface* presetManager = nullptr;
    HVXRequestManagerInterface* requestManager = nullptr;
    HVXAnalyticsManagerInterface* analyticsManager = nullptr;
    HVXSessionInfo* sessionInfo = nullptr;
    HVXThreadPoolManagerInterface* threadPoolManager = nullptr;
    juce::AudioFormatManager* audioFormats = nullptr;
    HVXLogger* logger = nullptr;

    // Values the services answer.
    float cpuLoad = 0.0f;
    float hostBpm = 120.0f;
    bool playPositionJumped = false;

    // What the services were told.
    int resumeWithFadeInCalls = 0;
    int fadeOutAndWaitCalls = 0;
    int updateCheckLaunches = 0;
    bool profilingEnabled = false;
    bool clampOversampledOutput = false;
    bool midiOutputFromGraph = false;

    juce::AudioProcessor& getAudioProcessor() override;
    HVXProcessorSettings* getProcessorSettings() override { return processorSettings; }
    HVXActionableIssueManagerInterface* getActionableIssueManager() override { return actionableIssueManager; }
    HVXAudioGraphManagerInterface* getAudioGraphManager() override { return audioGraphManager; }
    HVXGlobalInfoInterface* getGlobalInfo() override { return globalInfo; }
    HVXMessageManagerInterface* getMessageManager() override { return messageManager; }
    HVXModulationManager* getModulationManager() override { return modulationManager; }
    HVXParameterManagerInterface* getParameterManager() override { return parameterManager; }
    HVXPresetManagerInterface* getPresetManager() override { return presetManager; }
    HVXRequestManagerInterface* getRequestManager() override { return requestManager; }
    HVXAnalyticsManagerInterface* getAnalyticsManager() override { return analyticsManager; }
    HVXSessionInfo* getSessionInfo() override { return sessionInfo; }
    HVXThreadPoolManagerInterface* getThreadPoolManager() override { return threadPoolManager; }
    juce::AudioFormatManager* getAudioFormats() override { return audioFormats; }
    HVXLogger* getLogger() override { return logger; }
    // Creates a real logger when `logger` is null, so use it under a TempDataRoot.
    HVXLogStream getOrCreateLogger() override;

    void resumeWithFadeIn() override { ++resumeWithFadeInCalls; }
    void fadeOutAndWait() override { ++fadeOutAndWaitCalls; }
    float getCpuLoad() override { return profilingEnabled ? cpuLoad : 0.0f; }
    void setProfilingEnabled (bool enabled) override { profilingEnabled = enabled; }
    float getHostBpm() override { return hostBpm; }
    bool didPlayPositionJump() override { return playPositionJumped; }
    void launchUpdateCheck() override { ++updateCheckLaunches; }
    void setClampOversampledOutput (bool shouldClamp) override { clampOversampledOutput = shouldClamp; }
    void setMidiOutputFromGraph (bool shouldUseGraphMidi) override { midiOutputFromGraph = shouldUseGraphMidi; }

private:
    std::unique_ptr<juce::AudioProcessor> ownAudioProcessor;
    std::unique_ptr<HVXLogger> ownLogger;
};
} // namespace varnel::test
