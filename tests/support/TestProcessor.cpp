#include "support/TestProcessor.h"

#include "foundation/HVXGlobalInfo.h"
#include "foundation/HVXMessageManager.h"
#include "foundation/HVXThreadPoolManager.h"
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
namespace detail
{
TestProcessorDataRoot::TestProcessorDataRoot (const TempDataRoot* externalRoot)
    : ownDataRoot (externalRoot == nullptr ? std::make_unique<TempDataRoot>() : nullptr),
      tempDataRoot (externalRoot == nullptr ? *ownDataRoot : *externalRoot)
{
}
} // namespace detail

TestProcessor::TestProcessor()
    : detail::TestProcessorDataRoot (nullptr)
{
}

TestProcessor::TestProcessor (const TempDataRoot& root)
    : detail::TestProcessorDataRoot (&root)
{
}

TestProcessor::~TestProcessor() = default;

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

HVXParameterManager& TestProcessor::getParameterManagerObject()
{
    return dynamic_cast<HVXParameterManager&> (*getParameterManager());
}

HVXGlobalInfo& TestProcessor::getGlobalInfoObject()
{
    return dynamic_cast<HVXGlobalInfo&> (*getGlobalInfo());
}

HVXMessageManager& TestProcessor::getMessageManagerObject()
{
    return dynamic_cast<HVXMessageManager&> (*getMessageManager());
}

HVXThreadPoolManager& TestProcessor::getThreadPoolManagerObject()
{
    return dynamic_cast<HVXThreadPoolManager&> (*getThreadPoolManager());
}
} // namespace varnel::test
