#include "plugin/HVXProcessorBase.h"

#include "foundation/HVXAudioThreadScope.h"
#include "foundation/HVXSessionInfo.h"
#include "graph/HVXAudioGraphManager.h"
#include "graph/HalvaneAudioGraphIOProcessor.h"
#include "online/HVXAnalyticsManagerInterface.h"
#include "online/HVXCheckForUpdateJob.h"
#include "params/HVXParameter.h"
#include "params/HVXParameterManagerInterface.h"
#include "plugin/HVXAudioThreadNotices.h"
#include "plugin/HVXBusRouter.h"
#include "plugin/HVXBypassDelayLine.h"
#include "plugin/HVXOversamplingHolder.h"
#include "plugin/HVXPluginStateChunk.h"
#include "plugin/HVXProcessorServices.h"
#include "plugin/HVXProcessorSettings.h"
#include "plugin/HVXProcessorTestAudio.h"
#include "plugin/HVXVarnelFilterNode.h"

#include <cmath>

HVXProcessorBase::HVXProcessorBase()
{
    services = std::make_unique<HVXProcessorServices> (this, HVXCheckForUpdateJob::create);
    recordLifecycleStep ("create services");

    // Holds a sample and listens to the settings only in the standalone application.
    testAudio = std::make_unique<HVXProcessorTestAudio> (this);

    busRouter = std::make_unique<HVXBusRouter> (this);
    recordLifecycleStep ("create busRouter");

    oversamplingHolder = std::make_unique<HVXOversamplingHolder> (this);
    bypassDelayLine = std::make_unique<HVXBypassDelayLine>();
    stateChunk = std::make_unique<HVXPluginStateChunk> (this);
    pieceMidi.ensureSize (pieceMidiReserveBytes);
    pieceMidiOut.ensureSize (pieceMidiReserveBytes);

    // The update check starts before the graph is built.
    if (! ScopedQuietStartUp::isActiveOnThisThread())
    {
        launchUpdateCheck();
        recordLifecycleStep ("launch update check");
    }

    buildGraph();
    recordLifecycleStep ("build graph");

    notices = std::make_unique<HVXAudioThreadNotices> ([this] (int latency) { setLatencySamples (latency); },
                                                       [this] { runMessageThreadChores(); });

    // Whatever the callback needs for a rebuilt graph's latency is readied by the rebuild itself.
    getAudioGraphManagerObject()->setRebuildPreparation ([this] (int graphLatency) {
        bypassDelayLine->reserve (graphLatency + oversamplingLatencyBound.load());
    });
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

    for (auto* node : graph.getProcessorNodes())
        processorNodes.push_back (node);
}

HVXProcessorBase::~HVXProcessorBase()
{
    notices.reset();

    if (auto* graph = getAudioGraphManagerObject())
    {
        graph->setRebuildPreparation (nullptr);
        graph->releaseResources();
    }

    recordLifecycleStep ("release graph");

    stateChunk.reset();
    bypassDelayLine.reset();
    oversamplingHolder.reset();

    recordLifecycleStep ("destroy busRouter");
    busRouter.reset();

    testAudio.reset();

    recordLifecycleStep ("destroy services");
    services.reset();
}

//==============================================================================
void HVXProcessorBase::resumeWithFadeIn()
{
    // A load may have changed the oversampling factor or the internal block size. They are
    // prepared here, with processing suspended, before the output fades back in. A load the host
    // made on its real-time audio thread leaves them to the message thread, which prepares them in
    // the same way; until then the fade the load started runs on to silence and stays there.
    if (! mayPrepareOnThisThread())
    {
        if (hasPendingPrepares())
        {
            preparesHandedOver.store (true, std::memory_order_release);
            return;
        }

        services->resumeWithFadeIn();
        return;
    }

    // This load prepares whatever an earlier one handed over, and fades in for both.
    preparesHandedOver.store (false, std::memory_order_release);
    prepareLoadedSettings (true);
    services->resumeWithFadeIn();
}

bool HVXProcessorBase::mayPrepareOnThisThread() const noexcept
{
    // Never inside a block. Between two blocks, on the thread that renders them only when the
    // render is offline: it has no deadline to keep, and a host that renders offline expects the
    // same samples from the same calls on any machine, which a prepare left to the message thread,
    // done whenever that thread gets to it, would not give.
    if (HVXAudioThreadScope::isActiveOnThisThread())
        return false;

    return isNonRealtime() || ! services->isOnAudioThread();
}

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
    {
        const juce::ScopedLock preparing (prepareLock);

        // Everything is prepared for the present settings: what a load asked for is done with it.
        auto& settings = *getProcessorSettings();
        settings.needsFullPrepare.store (false);
        settings.needsGraphPrepare.store (false);

        // The host waits for the latency of its own prepare, on its own thread.
        prepareProcessor (sampleRate, maximumExpectedSamplesPerBlock, true);
    }

    // A load on the audio thread that handed its prepares over also left its fade-in: the output
    // would stay silent after this prepare did the rest. (The callback lock is never taken while
    // the prepare lock is held.)
    if (preparesHandedOver.exchange (false, std::memory_order_acq_rel))
        services->resumeWithFadeIn();
}

void HVXProcessorBase::prepareProcessor (double sampleRate, int maximumExpectedSamplesPerBlock, bool tellHostNow)
{
    preparedSampleRate = sampleRate;
    preparedBlockSize = juce::jmax (0, maximumExpectedSamplesPerBlock);
    fallback.setSampleRate (sampleRate);

    oversamplingHolder->prepare (sampleRate, preparedBlockSize, getProcessorSettings()->getOversamplingFactor());
    services->prepare (sampleRate, preparedBlockSize);

    getAudioGraphManagerObject()->setNonRealtime (isNonRealtime());
    prepareGraph();
    reportLatency (tellHostNow);

    // The load measurement was reset with the fade (services); the test sample follows the rate.
    testAudio->prepare (sampleRate);

    busRouter->prepare (preparedBlockSize);
    bypassDelayLine->reset (audioLatencySamples.load());
}

void HVXProcessorBase::prepareGraph()
{
    graphBlockSize = oversamplingHolder->getGraphBlockSize (getProcessorSettings()->getInternalBlockSize());
    getAudioGraphManagerObject()->prepareToPlay (oversamplingHolder->oversampledSampleRate, graphBlockSize);
}

void HVXProcessorBase::reportLatency (bool tellHostNow)
{
    oversamplingLatencyBound.store ((int) std::ceil (oversamplingHolder->getLatencyInHostSamples()));
    publishLatency (computeLatency(), tellHostNow);
}

int HVXProcessorBase::computeLatency()
{
    return oversamplingHolder->getTotalLatency (getAudioGraphManagerObject()->getLatencySamples());
}

void HVXProcessorBase::publishLatency (int latency, bool tellHostNow)
{
    audioLatencySamples.store (latency);

    // Noted first in any case: a report told now supersedes one still waiting for the timer.
    notices->noteLatency (latency);

    if (tellHostNow)
        notices->deliverLatency();
}

void HVXProcessorBase::runMessageThreadChores()
{
    // A rebuild asked for from another thread is made here, never by the audio callback; so are the
    // releases that bypassed nodes asked for from their blocks.
    auto& graph = *getAudioGraphManagerObject();

    if (graph.takeRebuildPending())
        graph.triggerRebuild();

    graph.releaseRequestedNodes();

    if (preparesHandedOver.load (std::memory_order_acquire))
        takeUpHandedOverLoad();

    bypassDelayLine->freeReturnedLine();
}

void HVXProcessorBase::takeUpHandedOverLoad()
{
    // In real time the fade-out the load started runs on to silence first; the audio thread needs
    // the callback lock for the blocks that finish it, so nothing is held meanwhile.
    if (! isNonRealtime())
        services->settle();

    {
        // Under the callback lock no block runs (the wrapper holds it around each one, so a block's
        // own thread re-enters it): the handover is taken, or found taken, between two blocks.
        const juce::ScopedLock betweenBlocks (getCallbackLock());

        if (! preparesHandedOver.exchange (false, std::memory_order_acq_rel))
            return;

        // Offline, the prepare and the fade-in fall between the same two blocks, whichever thread
        // comes first: the render waits for them. The host hears of the latency from the timer.
        if (isNonRealtime())
        {
            prepareLoadedSettings (false);
            services->resumeWithFadeIn();
            return;
        }

        // In real time the audio thread must not wait for a prepare: its blocks are cleared by the
        // wrapper while processing is suspended.
        suspendProcessing (true);
    }

    prepareLoadedSettings (true);
    services->resumeWithFadeIn();
}

void HVXProcessorBase::setNonRealtime (bool isNonRealtime) noexcept
{
    juce::AudioProcessor::setNonRealtime (isNonRealtime);

    // The wrapper may call this before every block; the graph returns at once when nothing changed.
    if (auto* graph = getAudioGraphManagerObject())
        graph->setNonRealtime (isNonRealtime);
}

void HVXProcessorBase::processorLayoutsChanged()
{
    if (busRouter != nullptr)
        busRouter->updateRouting();
}

//==============================================================================
void HVXProcessorBase::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // An offline block never runs the fade's silence waiting for the message thread: what a load
    // on the audio thread handed over before the render went offline is carried out first.
    if (isNonRealtime() && preparesHandedOver.load (std::memory_order_acquire))
        takeUpHandedOverLoad();

    const HVXAudioThreadScope audioThread;
    services->noteAudioThread();

    if (! isPreparedForAudio())
    {
        // Nothing usable was prepared: no graph at a rate nobody chose, but the audio path's rule
        // for a block that cannot run.
        fallback.renderInPlaceOfBlock (buffer);
        return;
    }

    if (buffer.getNumSamples() > preparedBlockSize)
        processInPieces (buffer, midi);
    else
        processHostBlock (buffer, midi, buffer.getNumSamples());

    fallback.blockRendered (buffer);
}

bool HVXProcessorBase::isPreparedForAudio() const noexcept
{
    return oversamplingHolder->isReady() && preparedBlockSize > 0 && preparedSampleRate > 0.0;
}

void HVXProcessorBase::processInPieces (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // A host that sends more than it announced would overrun every buffer sized at prepare: the
    // block runs in pieces of the prepared size instead, each with its own share of the MIDI. The
    // pieces all see the host's one play position, so the block is looked at once for a jump, over
    // its whole length: looked at per piece, every block of three pieces or more would seem to jump
    // from where the last piece of the block before ended.
    const auto numSamples = buffer.getNumSamples();
    const auto useGraphMidi = services->isMidiOutputFromGraph();
    pieceMidiOut.clear();

    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        const auto length = juce::jmin (preparedBlockSize, numSamples - start);
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);

        pieceMidi.clear();
        pieceMidi.addEvents (midi, start, length, -start);
        processHostBlock (piece, pieceMidi, start == 0 ? std::optional<int> (numSamples) : std::nullopt);

        if (useGraphMidi)
            pieceMidiOut.addEvents (pieceMidi, 0, length, start);
    }

    if (useGraphMidi)
        midi.swapWith (pieceMidiOut);
}

void HVXProcessorBase::processHostBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, std::optional<int> playPositionSpan)
{
    const auto numSamples = buffer.getNumSamples();

    // Silent after a fade-out, until the state swap resumes it: nothing runs, as while suspended.
    if (services->isSilencedByFade())
    {
        buffer.clear();
        midi.clear();
        return;
    }

    auto* playHead = getPlayHead();
    bypassDelayLine->markProcessed();

    if (playPositionSpan.has_value())
        services->beginHostBlock();

    services->beginBlock (playHead);

    const juce::ScopedNoDenormals noDenormals;

    for (int channel = getTotalNumInputChannels(); channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    replaceNonFiniteInput (buffer, numSamples);

    takeUpRebuiltSequence();

    // Without oversampling and with the host's two channels as the input, the graph works on the
    // host buffer itself; otherwise on the routed copy.
    const auto inPlace = oversamplingHolder->oversamplingFactor == 1 && busRouter->isInputInPlace (buffer);

    if (! inPlace)
        busRouter->routeInput (buffer, numSamples);

    auto* const* inputChannels = inPlace ? buffer.getArrayOfWritePointers() : busRouter->inputBuffer.getArrayOfWritePointers();
    juce::AudioBuffer<float> input (inputChannels, HVXBusRouter::numInputSides, numSamples);

    services->setFadeInDelaySamples (audioLatencySamples.load());
    refreshTempoScale();

    auto& graph = *getAudioGraphManagerObject();

    if (playPositionSpan.has_value() && services->checkPlayPositionJump (playHead, *playPositionSpan))
        graph.reset();

    testAudio->render (input, numSamples);

    graph.setPlayHead (playHead);
    sendTransportEvents (playHead);

    runGraph (buffer, input, midi, inPlace);

    if (services->isMidiOutputFromGraph())
        oversamplingHolder->placeMidiDown (midi, numSamples);

    services->clampOutput (buffer, numSamples, oversamplingHolder->oversamplingFactor);
    addEngagementTime (buffer, numSamples);
    services->applyOutputFade (buffer, numSamples);
    services->endBlock();
}

void HVXProcessorBase::replaceNonFiniteInput (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    // One NaN or infinity from the host would settle in the oversampling filters and the engines'
    // memories and keep every later block non-finite: such samples come in as silence.
    for (int channel = 0; channel < juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels()); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);
        float probe = 0.0f;

        for (int i = 0; i < numSamples; ++i)
            probe += samples[i] * 0.0f;

        if (probe == 0.0f)
            continue;

        for (int i = 0; i < numSamples; ++i)
            if (! std::isfinite (samples[i]))
                samples[i] = 0.0f;
    }
}

void HVXProcessorBase::runGraph (juce::AudioBuffer<float>& buffer, juce::AudioBuffer<float>& input, juce::MidiBuffer& midi, bool inPlace)
{
    auto& graph = *getAudioGraphManagerObject();
    const auto numSamples = input.getNumSamples();

    if (oversamplingHolder->oversamplingFactor > 1)
    {
        auto oversampled = oversamplingHolder->upsample (input, numSamples);
        graph.processBlock (oversampled, oversamplingHolder->placeMidiUp (midi, oversampled.getNumSamples()));
        oversamplingHolder->downsample (buffer, numSamples);
        return;
    }

    // Factor 1: the chain's single stage would only copy the block in and out again.
    graph.processBlock (input, oversamplingHolder->placeMidiUp (midi, numSamples));

    if (! inPlace && numSamples > 0)
    {
        for (int channel = 0; channel < juce::jmin (buffer.getNumChannels(), HVXBusRouter::numInputSides); ++channel)
            buffer.copyFrom (channel, 0, input, channel, 0, numSamples);
    }

    if (numSamples > 0)
        buffer.setNotClear();
}

bool HVXProcessorBase::hasPendingPrepares()
{
    const auto& settings = *getProcessorSettings();
    return settings.needsFullPrepare.load() || settings.needsGraphPrepare.load();
}

void HVXProcessorBase::prepareLoadedSettings (bool mayTellHostNow)
{
    jassert (mayPrepareOnThisThread());

    // Before the host prepared the processor there is nothing to prepare again: its prepare reads
    // the settings as they are then, and settles what the load asked for.
    if (! hasPendingPrepares() || ! isPreparedForAudio())
        return;

    // Suspending takes the callback lock, so it returns between two blocks; from then on the host's
    // wrapper calls nothing until the fade-in resumes processing. It comes before the prepare lock,
    // which is never held while the callback lock is taken.
    if (! isSuspended())
        suspendProcessing (true);

    const juce::ScopedLock preparing (prepareLock);
    auto& settings = *getProcessorSettings();

    // The host hears of a new latency on the message thread: at once there, unless the caller holds
    // the callback lock, and through the notices' timer from any other thread.
    const auto tellHostNow = mayTellHostNow && juce::MessageManager::existsAndIsCurrentThread();

    if (settings.needsFullPrepare.exchange (false))
    {
        settings.needsGraphPrepare.store (false);
        prepareProcessor (preparedSampleRate, preparedBlockSize, tellHostNow);
    }
    else if (settings.needsGraphPrepare.exchange (false))
    {
        prepareGraph();
    }
}

void HVXProcessorBase::takeUpRebuiltSequence()
{
    // A rebuilt graph may have a new latency: the callback takes it up at once (the rebuild
    // readied a long enough bypass line). The audio thread must not tell the host itself (the call
    // locks and posts): the message thread's timer does.
    if (getAudioGraphManagerObject()->takeSequenceRebuilt())
    {
        const auto latency = computeLatency();
        publishLatency (latency, false);
        bypassDelayLine->restart (latency);
    }
}

void HVXProcessorBase::refreshTempoScale() noexcept
{
    // The session tree belongs to the message thread; its tempo scale is read from the atomic copy.
    auto& settings = *getProcessorSettings();
    const auto scalar = getSessionInfo()->getBpmScalarForAudio();

    if (scalar == settings.lastBpmScalar)
        return;

    for (auto* node : processorNodes)
        if (node->isNodePrepared())
            node->setMark (HVXProcessorNodeBase::Mark::tempoRefresh, true);

    settings.lastBpmScalar = scalar;
}

void HVXProcessorBase::sendTransportEvents (juce::AudioPlayHead* playHead) noexcept
{
    if (playHead == nullptr)
        return;

    const auto position = playHead->getPosition();
    const auto playState = position.hasValue() && position->getIsPlaying() ? 1 : 0;
    auto& graph = *getAudioGraphManagerObject();

    if (playState == graph.getLastPlayState())
        return;

    graph.setLastPlayState (playState);

    for (auto* node : processorNodes)
        if (node->isNodePrepared())
            node->handleTransportEvent (playState);
}

void HVXProcessorBase::addEngagementTime (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    if (buffer.getNumChannels() < 1 || buffer.hasBeenCleared() || numSamples < 1)
        return;

    // A block counts when its largest magnitude is above 0, that is when any sample is not 0: the
    // scan stops at the first one, which in a block of sound is one of the first few.
    const auto isAudible = [&] {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            const auto* samples = buffer.getReadPointer (channel);

            for (int i = 0; i < numSamples; ++i)
                if (std::abs (samples[i]) > 0.0f)
                    return true;
        }

        return false;
    };

    if (isAudible())
        if (auto* analytics = getAnalyticsManager())
            analytics->addEngagementTime ((float) numSamples / (float) preparedSampleRate);
}

//==============================================================================
void HVXProcessorBase::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const HVXAudioThreadScope audioThread;
    services->noteAudioThread();
    bypassDelayLine->process (buffer, getTotalNumInputChannels(), getTotalNumOutputChannels());
}

//==============================================================================
void HVXProcessorBase::getStateInformation (juce::MemoryBlock& destData)
{
    stateChunk->write (destData);
}

void HVXProcessorBase::setStateInformation (const void* data, int sizeInBytes)
{
    stateChunk->read (data, sizeInBytes);
}
