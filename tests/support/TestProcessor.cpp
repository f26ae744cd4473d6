#include "support/TestProcessor.h"

#include "foundation/HVXActionableIssueManager.h"
#include "foundation/HVXDataFileReader.h"
#include "foundation/HVXDataFolders.h"
#include "foundation/HVXGlobalInfo.h"
#include "foundation/HVXMessageManager.h"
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

    // A test that put a FIFO or a device in the file's place wants it left there (and reading it
    // would wait or never end); the processor then runs without requests of its own anyway.
    if (file.exists() && ! HVXDataFileReader::isRegularFile (file))
        return;

    juce::ValueTree settings;

    if (const auto xml = juce::XmlDocument::parse (file))
        settings = juce::ValueTree::fromXml (*xml);

    if (! settings.isValid())
        settings = juce::ValueTree ("GLOBAL_INFO");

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
