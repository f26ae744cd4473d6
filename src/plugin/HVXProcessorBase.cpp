#include "plugin/HVXProcessorBase.h"

#include "foundation/HVXAudioThreadScope.h"
#include "graph/HVXAudioGraphManager.h"
#include "online/HVXCheckForUpdateJob.h"
#include "plugin/HVXBusRouter.h"
#include "plugin/HVXProcessorServices.h"

HVXProcessorBase::HVXProcessorBase()
{
    services = std::make_unique<HVXProcessorServices> (this, HVXCheckForUpdateJob::create);
    recordLifecycleStep ("create services");

    busRouter = std::make_unique<HVXBusRouter> (this);
    recordLifecycleStep ("create busRouter");

    // The update check starts before the graph is built.
    if (! ScopedQuietStartUp::isActiveOnThisThread())
    {
        launchUpdateCheck();
        recordLifecycleStep ("launch update check");
    }
}

HVXProcessorBase::~HVXProcessorBase()
{
    if (auto* graph = getAudioGraphManagerObject())
        graph->releaseResources();

    recordLifecycleStep ("release graph");

    recordLifecycleStep ("destroy busRouter");
    busRouter.reset();

    recordLifecycleStep ("destroy services");
    services.reset();
}

//==============================================================================
void HVXProcessorBase::resumeWithFadeIn() { services->resumeWithFadeIn(); }
void HVXProcessorBase::fadeOutAndWait() { services->fadeOutAndWait(); }
float HVXProcessorBase::getCpuLoad() { return services->getCpuLoad(); }
void HVXProcessorBase::setProfilingEnabled (bool enabled) { services->setProfilingEnabled (enabled); }
float HVXProcessorBase::getHostBpm() { return services->getHostBpm(); }
bool HVXProcessorBase::didPlayPositionJump() { return services->didPlayPositionJump(); }
void HVXProcessorBase::launchUpdateCheck() { services->launchUpdateCheck(); }
void HVXProcessorBase::setClampOversampledOutput (bool shouldClamp) { services->setClampOversampledOutput (shouldClamp); }
void HVXProcessorBase::setMidiOutputFromGraph (bool shouldUseGraphMidi) { services->setMidiOutputFromGraph (shouldUseGraphMidi); }

//==============================================================================
void HVXProcessorBase::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    services->prepare (sampleRate, maximumExpectedSamplesPerBlock);
}

void HVXProcessorBase::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const HVXAudioThreadScope audioThread;
    const auto numSamples = buffer.getNumSamples();

    services->beginBlock (getPlayHead());
    const juce::ScopedNoDenormals noDenormals;

    services->setFadeInDelaySamples (getLatencySamples());
    services->checkPlayPositionJump (getPlayHead(), numSamples);

    routeMonoInput (buffer);

    services->applyOutputFade (buffer, numSamples);
    services->endBlock();
}

void HVXProcessorBase::routeMonoInput (juce::AudioBuffer<float>& buffer) const noexcept
{
    // A mono input reaches the right channel as a copy of the left, so the output stays stereo.
    if (getTotalNumInputChannels() == 1 && buffer.getNumChannels() > 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());
}

//==============================================================================
void HVXProcessorBase::getStateInformation (juce::MemoryBlock& destData)
{
    copyXmlToBinary (juce::XmlElement (stateRootTag), destData);
}

void HVXProcessorBase::setStateInformation (const void* data, int sizeInBytes)
{
    // Anything that is not a state of this product leaves the processor as it is.
    juce::ignoreUnused (getXmlFromBinary (data, sizeInBytes));
}
