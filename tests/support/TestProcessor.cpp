#include "support/TestProcessor.h"

#include "foundation/HVXActionableIssueManager.h"
#include "foundation/HVXAudioThreadScope.h"
#include "foundation/HVXDataFolders.h"
#include "foundation/HVXFolderAccess.h"
#include "foundation/HVXGlobalInfo.h"
#include "foundation/HVXLogStream.h"
#include "foundation/HVXLogger.h"
#include "foundation/HVXMessageManager.h"
#include "foundation/HVXSessionInfo.h"
#include "foundation/HVXThreadPoolManager.h"
#include "online/HVXRequestManager.h"
#include "params/HVXParameterManager.h"

namespace varnel::test
{
juce::Optional<juce::AudioPlayHead::PositionInfo> ScriptedPlayHead::getPosition() const
{
    if (! hasPosition)
        return {};

    return position;
}

void ScriptedPlayHead::setPlaying (bool isPlaying, juce::int64 timeInSamples, double bpm)
{
    position.setIsPlaying (isPlaying);
    position.setTimeInSamples (timeInSamples);
    position.setBpm (bpm);
}

//==============================================================================
TestProcessor::TestProcessor()
    : TestProcessor (std::make_unique<TempDataRoot>(), nullptr)
{
}

TestProcessor::TestProcessor (const TempDataRoot& root)
    : TestProcessor (nullptr, &root)
{
}

TestProcessor::TestProcessor (std::unique_ptr<TempDataRoot> ownRoot, const TempDataRoot* externalRoot)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      ownDataRoot (std::move (ownRoot)),
      tempDataRoot (ownDataRoot != nullptr ? *ownDataRoot : *externalRoot)
{
    // The services first, so that no manager can reach them before they exist.
    services = std::make_unique<HVXProcessorServices> (this);

    // The plug-in's start-up order, for the managers that exist.
    hvx::checkFolderWriteAccess (hvx::getProductDataFolder());

    globalInfo = std::make_unique<HVXGlobalInfo> (this);

    sessionInfo = std::make_unique<HVXSessionInfo> (this);
    sessionInfo->ensureDefaults();

    issueManager = std::make_unique<HVXActionableIssueManager> (this);

    // A logger created early through getOrCreateLogger is replaced, as in the plug-in.
    logger = std::make_unique<HVXLogger> (this);

    threadPoolManager = std::make_unique<HVXThreadPoolManager> (this);
    messageManager = std::make_unique<HVXMessageManager> (this);
    requestManager = std::make_unique<HVXRequestManager> (this);

    parameterManager = std::make_unique<HVXParameterManager> (this);
    parameterManager->createParameters();
}

TestProcessor::~TestProcessor()
{
    services.reset();
    threadPoolManager->shutdown();

    // The rest in the reverse of their declaration order.
    threadPoolManager.reset();
    requestManager.reset();
    sessionInfo.reset();
    parameterManager.reset();
    issueManager.reset();
    logger.reset();
    messageManager.reset();
    globalInfo.reset();
}

//==============================================================================
void TestProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    services->prepare (sampleRate, samplesPerBlock);
}

void TestProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const HVXAudioThreadScope audioThread;
    const auto numSamples = buffer.getNumSamples();

    services->beginBlock (getPlayHead());
    const juce::ScopedNoDenormals noDenormals;

    services->setFadeInDelaySamples (getLatencySamples());
    services->checkPlayPositionJump (getPlayHead(), numSamples);

    if (processAudio != nullptr)
        processAudio (buffer, midi);

    services->clampOutput (buffer, numSamples, oversamplingFactor);
    services->applyOutputFade (buffer, numSamples);
    services->endBlock();
}

void TestProcessor::processBlockAsHost (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedLock lock (getCallbackLock());

    if (isSuspended())
    {
        buffer.clear();
        return;
    }

    processBlock (buffer, midi);
}

void TestProcessor::runConstantBlocks (int numBlocks, int blockSize,
                                       const std::function<void (const juce::AudioBuffer<float>&)>& inspect)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int block = 0; block < numBlocks; ++block)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 1.0f, blockSize);

        processBlockAsHost (buffer, midi);

        if (inspect != nullptr)
            inspect (buffer);
    }
}

//==============================================================================
HVXActionableIssueManagerInterface* TestProcessor::getActionableIssueManager()
{
    return issueManager.get();
}

HVXRequestManagerInterface* TestProcessor::getRequestManager()
{
    return requestManager.get();
}

HVXGlobalInfoInterface* TestProcessor::getGlobalInfo()
{
    return globalInfo.get();
}

HVXMessageManagerInterface* TestProcessor::getMessageManager()
{
    return messageManager.get();
}

HVXParameterManagerInterface* TestProcessor::getParameterManager()
{
    return parameterManager.get();
}

HVXThreadPoolManagerInterface* TestProcessor::getThreadPoolManager()
{
    return threadPoolManager.get();
}

HVXLogStream TestProcessor::getOrCreateLogger()
{
    if (logger == nullptr)
        logger = std::make_unique<HVXLogger> (this);

    return HVXLogStream (*logger);
}
} // namespace varnel::test
