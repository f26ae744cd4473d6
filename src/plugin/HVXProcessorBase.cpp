#include "plugin/HVXProcessorBase.h"

#include "foundation/HVXAudioThreadScope.h"
#include "graph/HVXAudioGraphManager.h"
#include "online/HVXCheckForUpdateJob.h"
#include "graph/HalvaneAudioGraphIOProcessor.h"
#include "params/HVXParameterManagerInterface.h"
#include "plugin/HVXBusRouter.h"
#include "plugin/HVXProcessorServices.h"
#include "plugin/HVXVarnelFilterNode.h"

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

    buildGraph();
    recordLifecycleStep ("build graph");
}

void HVXProcessorBase::buildGraph()
{
    using IOProcessor = HalvaneAudio::AudioProcessorGraph::AudioGraphIOProcessor;
    auto& graph = *getAudioGraphManagerObject();

    // A rate and block size of its own until the host prepares the processor; the input and output
    // nodes take their channel counts from the graph as they are added.
    graph.setPlayConfigDetails (graphChannels, graphChannels, initialGraphSampleRate, initialGraphBlockSize);
    graph.clear();

    graph.addNode (std::make_unique<IOProcessor> (IOProcessor::audioInputNode), audioInputNodeId);
    graph.addNode (std::make_unique<IOProcessor> (IOProcessor::midiInputNode), midiInputNodeId);

    auto filterNode = std::make_unique<HVXVarnelFilterNode> (this);
    auto& parameters = filterNode->getParameterHandler();
    graph.addNode (std::move (filterNode), filterNodeId);

    graph.addNode (std::make_unique<IOProcessor> (IOProcessor::audioOutputNode), audioOutputNodeId);
    graph.addNode (std::make_unique<IOProcessor> (IOProcessor::midiOutputNode), midiOutputNodeId);

    for (int index = 0; index < HVXVarnelFilterNode::numParameters; ++index)
        parameters.registerParameter (index, getParameterManager()->getParameter (index));

    graph.installParameterNodeLookup();

    // The audio path input -> filter node -> output, both channels; no MIDI connection.
    graph.setRebuildsEnabled (false);
    graph.connect (audioInputNodeId, 0, filterNodeId, 0, true);
    graph.connect (filterNodeId, 0, audioOutputNodeId, 0, true);
    graph.setRebuildsEnabled (true);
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

    auto& graph = *getAudioGraphManagerObject();
    graph.setPlayConfigDetails (graphChannels, graphChannels, sampleRate, maximumExpectedSamplesPerBlock);
    graph.prepareToPlay (sampleRate, maximumExpectedSamplesPerBlock);
    setLatencySamples (graph.getLatencySamples());
}

void HVXProcessorBase::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const HVXAudioThreadScope audioThread;
    const auto numSamples = buffer.getNumSamples();

    services->beginBlock (getPlayHead());
    const juce::ScopedNoDenormals noDenormals;

    services->setFadeInDelaySamples (getLatencySamples());

    auto& graph = *getAudioGraphManagerObject();

    if (services->checkPlayPositionJump (getPlayHead(), numSamples))
        graph.reset();

    routeMonoInput (buffer);
    graph.processBlock (buffer, midi);

    // The processor makes no MIDI.
    midi.clear();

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
