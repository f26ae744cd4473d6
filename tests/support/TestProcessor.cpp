#include "support/TestProcessor.h"

#include "foundation/HVXActionableIssueManager.h"
#include "foundation/HVXDataFolders.h"
#include "foundation/HVXGlobalInfo.h"
#include "foundation/HVXMessageManager.h"
#include "foundation/HVXSafeXmlReader.h"
#include "foundation/HVXThreadPoolManager.h"
#include "online/HVXRequestManager.h"
#include "online/HVXServiceAddress.h"
#include "params/HVXParameterManager.h"
#include "support/LocalHttpServer.h"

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
namespace
{
// Names the web service's two addresses in the settings file under the data root, where it does
// not name them already.
void keepServiceRequestsOnThisMachine()
{
    const auto file = hvx::getProductDataFolder().getChildFile ("global.settings");

    juce::ValueTree settings ("GLOBAL_INFO");

    // A test that put something else in the file's place (a FIFO, a device, a hostile or damaged
    // document) wants the processor to meet it as it is; the processor then sends nothing anyway.
    if (file.exists())
    {
        const auto parsed = HVXSafeXmlReader::parseFile (file);

        if (! parsed)
            return;

        settings = HVXSafeXmlReader::toValueTree (*parsed.element);
    }

    const auto nowhere = "http://127.0.0.1:" + juce::String (LocalHttpServer::findClosedPort());

    for (const auto& key : { GlobalSettingsKeys::productionServiceAddress, GlobalSettingsKeys::stagingServiceAddress })
        if (! settings.hasProperty (key))
            settings.setProperty (key, nowhere, nullptr);

    if (const auto xml = settings.createXml())
        xml->writeTo (file);
}
} // namespace

TestProcessorDataRoot::TestProcessorDataRoot (const TempDataRoot* externalRoot, StartUpRequests startUpRequests)
    : ownDataRoot (externalRoot == nullptr ? std::make_unique<TempDataRoot>() : nullptr),
      tempDataRoot (externalRoot == nullptr ? *ownDataRoot : *externalRoot)
{
    keepServiceRequestsOnThisMachine();

    if (startUpRequests == StartUpRequests::leftOut)
        quietStartUp = std::make_unique<HVXProcessorManagers::ScopedQuietStartUp>();
}
} // namespace detail

TestProcessor::TestProcessor (StartUpRequests startUpRequests)
    : detail::TestProcessorDataRoot (nullptr, startUpRequests),
      VarnelFilterAudioProcessor (LeaveBackgroundWorkToDerivedClass {})
{
    quietStartUp.reset();
    startBackgroundWork();
}

TestProcessor::TestProcessor (const TempDataRoot& root, StartUpRequests startUpRequests)
    : detail::TestProcessorDataRoot (&root, startUpRequests),
      VarnelFilterAudioProcessor (LeaveBackgroundWorkToDerivedClass {})
{
    quietStartUp.reset();
    startBackgroundWork();
}

TestProcessor::~TestProcessor()
{
    stopBackgroundWork();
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

HVXActionableIssueManager& TestProcessor::getActionableIssueManagerObject()
{
    return dynamic_cast<HVXActionableIssueManager&> (*getActionableIssueManager());
}

HVXRequestManager& TestProcessor::getRequestManagerObject()
{
    return dynamic_cast<HVXRequestManager&> (*getRequestManager());
}
} // namespace varnel::test
