/*
 * Runs the filter engine and the channel strip around it for each audio block, and gives the
 * editor what it needs to draw them. prepareToPlay builds a new engine and swaps it in;
 * processBlock then decides whether the block can run, cuts it to the prepared size and passes it
 * to processSubBlock, which handles the transport, reads the parameters, and runs strip, engine
 * and strip again. Settings come in through values bound to the node state. The editor reads
 * atomics, a snapshot and shared engine references, or sets up its own engine copy through
 * readControlSettings and setUpDisplayEngine.
 */
#include "plugin/HVXVarnelFilterNode.h"

#include "foundation/HVXPitch.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSharedVocabulary.h"
#include "foundation/HVXStoredValue.h"
#include "graph/HVXAudioGraphManagerInterface.h"
#include "params/HVXFilterNodePropertyDefaults.h"
#include "params/HVXParameter.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int filterNodeId = HVXFilterNodeParameterDefinitions::nodeId;
} // namespace

//==============================================================================
HVXVarnelFilterNode::HVXVarnelFilterNode (HVXProcessorInterface* processor)
    : HVXProcessorNodeBase (processor,
                            BusesProperties()
                                .withInput ("Inputs", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Outputs", juce::AudioChannelSet::stereo(), true),
                            filterNodeId,
                            HVXFilterNodeParameterDefinitions::nodeGraphName,
                            numParameters)
{
    // During construction a virtual call reaches this class's own version, never an override
    // further down. The cached settings are bound here, so they are usable before the first
    // prepare.
    initialiseNodeProperties();

    // These are the four levels setMeters writes in every sub-block.
    for (const auto* name : { &MeterLevelIds::inputAmpLeft, &MeterLevelIds::inputAmpRight,
                              &MeterLevelIds::outputAmpLeft, &MeterLevelIds::outputAmpRight })
        registerLevel (*name);
}

HVXVarnelFilterNode::~HVXVarnelFilterNode()
{
    // Only the node's own reference is dropped; a view that still holds one from
    // getFilterForDisplay keeps the engine alive until it lets go.
    const juce::SpinLock::ScopedLockType lock (displayObjectsLock);
    filter.reset();
}

//==============================================================================
void HVXVarnelFilterNode::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    HVXProcessorNodeBase::prepareToPlay (sampleRate, maximumBlockSize);

    analyzers.prepare (processorInterface, sampleRate);

    // The new engine is prepared while only this function knows it, so the display can never pick
    // up a half-prepared one. After the swap below, newFilter holds the previous engine and drops
    // that reference when the function returns.
    auto newFilter = std::make_shared<HVXVarnelFilter>();
    newFilter->prepare ((float) sampleRate, (float) maximumBlockSize);
    strip.prepare (sampleRate, maximumBlockSize);

    {
        // The previous objects are freed after the lock, outside the display's way.
        const juce::SpinLock::ScopedLockType lock (displayObjectsLock);
        std::swap (filter, newFilter);
    }

    preparedSampleRate = sampleRate;
    preparedBlockSize = maximumBlockSize;
    fallback.setSampleRate (sampleRate);
    displaySampleRate.store (sampleRate, std::memory_order_relaxed);

    // This product's nodes hold no voices; a holder with voices starts them afresh.
    getVoicedMods().resetVoices();
    // Comes last because processBlock takes this flag as proof that the engine, the strip and the
    // block size are in place; processSubBlock uses the engine pointer without a null check.
    setNodePrepared (true);
}

void HVXVarnelFilterNode::releaseResources()
{
    HVXProcessorNodeBase::releaseResources();
    // The flag goes down before the strip, the analysers and the engine are taken away, the
    // reverse of the order in prepareToPlay.
    setNodePrepared (false);
    strip.release();
    analyzers.release();

    // Declared outside the locked scope so that the engine's destructor, if this was the last
    // reference, runs after the spin lock is free.
    std::shared_ptr<HVXVarnelFilter> oldFilter;

    {
        const juce::SpinLock::ScopedLockType lock (displayObjectsLock);
        std::swap (oldFilter, filter);
    }
}

//==============================================================================
std::shared_ptr<const HVXVarnelFilter> HVXVarnelFilterNode::getFilterForDisplay() const
{
    // The lock covers just the copy of the pointer. Without it, a swap in prepareToPlay or
    // releaseResources could change the pointer while it is being copied.
    const juce::SpinLock::ScopedLockType lock (displayObjectsLock);
    return filter;
}

std::shared_ptr<const HVXMultiBandBank> HVXVarnelFilterNode::getCrossoverBankForDisplay() const
{
    return strip.getCrossoverBankForDisplay();
}

std::shared_ptr<HVXFrequencyAnalyzer> HVXVarnelFilterNode::getInputAnalyzer() const
{
    return analyzers.getInput();
}

std::shared_ptr<HVXFrequencyAnalyzer> HVXVarnelFilterNode::getOutputAnalyzer() const
{
    return analyzers.getOutput();
}

bool HVXVarnelFilterNode::readDisplaySnapshot (DisplaySnapshot& snapshot) const
{
    return published.read (snapshot);
}

//==============================================================================
HVXVarnelFilterNode::ControlSettings HVXVarnelFilterNode::readControlSettings()
{
    // The parameters' plain values are those a block reads (the ramps' targets, snapped to legal
    // values of the mapping in force); on this thread a mapping switch is never half done.
    const auto plainOf = [this] (int index, float fallbackValue) {
        // A parameter that does not exist gives the fallback passed in: 1 for the mix, 0 for the
        // other values read this way.
        const auto* parameter = nodeParameter (index);
        return parameter != nullptr ? parameter->getPlainValue() : fallbackValue;
    };

    const auto* cutoff = nodeParameter (cutoffIndex);

    ControlSettings settings;
    settings.mode = sanitisedFilterMode (filterMode.get());
    // The plain value means nothing without its mapping: 69 is 440 Hz under the note mapping but
    // 69 Hz otherwise, so both are taken from the parameter here.
    settings.cutoff = cutoff != nullptr ? cutoffInHertz (cutoff->getPlainValue(), cutoff->getCurrentMappingIndex()) : 0.0f;
    settings.resonance = plainOf (resonanceIndex, 0.0f);
    settings.spread = plainOf (spreadIndex, 0.0f);
    settings.morph = plainOf (morphIndex, 0.0f);
    settings.dryWet = plainOf (dryWetIndex, 1.0f);
    settings.lowBandActive = ! lowBandBypass.get();
    settings.crossoverFrequency = plainOf (lowCrossoverIndex, 0.0f);
    return settings;
}

void HVXVarnelFilterNode::setUpDisplayEngine (const ControlSettings& settings, double sampleRate, HVXVarnelFilter& filter,
                                              HVXMultiBandBank& bank, juce::AudioBuffer<float>& scratch)
{
    constexpr int displayBlockSize = 512;
    const auto fs = (float) sampleRate;

    // An engine already prepared at this rate is kept, so repeated calls while a control moves
    // skip the costly set-up. Both sides are compared as float; comparing with the double could
    // report a change at a rate float cannot hold exactly.
    if (! filter.isPrepared() || filter.getSampleRate() != fs)
        filter.prepare (fs, (float) displayBlockSize);

    if (! bank.isPrepared() || bank.getSampleRate() != fs)
    {
        bank.resetCrossovers();
        bank.prepare (fs, (float) displayBlockSize);
    }

    // The last argument lets the buffer keep its memory when it is already large enough, so a
    // scratch buffer reused between calls need not allocate again.
    scratch.setSize (2, displayBlockSize, false, false, true);

    // Twice the longest ramp of the set-up: every ramp has arrived and every design is published.
    const int settleSamples = 2 * HVXSmoothedValue::rampLengthForSampleRate (fs) + 1;
    juce::Array<float> frequencies;

    // With a ramp length of 1000 samples, settleSamples is 2001 and the passes take 512, 512, 512
    // and 465 samples. The set-up calls are repeated in every pass, just as each audio block makes
    // them.
    for (int done = 0; done < settleSamples; done += displayBlockSize)
    {
        const int n = juce::jmin (displayBlockSize, settleSamples - done);
        scratch.clear();

        // With the low band off the bank is left as it is, so its contents then say nothing about
        // these settings.
        if (settings.lowBandActive)
        {
            HVXChannelStrip::setUpCrossovers (bank, frequencies, settings.crossoverFrequency);
            bank.splitBands (scratch, n);
            bank.compensateDry (scratch.getWritePointer (0), scratch.getWritePointer (1), n);
            // The bank has worked on the scratch samples, so they are cleared again to give the
            // filter true silence.
            scratch.clear();
        }

        filter.configure (settings.mode, settings.cutoff, settings.resonance, settings.spread, settings.morph);
        filter.processBlock (scratch.getWritePointer (0), scratch.getWritePointer (1), n);
    }
}

double HVXVarnelFilterNode::getDisplaySampleRate() const noexcept
{
    // Relaxed order is enough because the rate stands alone: no other data is read on the strength
    // of it. It starts at 0, which selects the default until the first prepare.
    const auto rate = displaySampleRate.load (std::memory_order_relaxed);
    return rate > 0.0 ? rate : defaultDisplaySampleRate;
}

//==============================================================================
HVXFilterMode HVXVarnelFilterNode::sanitisedFilterMode (int mode) noexcept
{
    // The one place where a stored filter type becomes a mode.
    return HVXFilterModes::fromStored (mode).value_or (static_cast<HVXFilterMode> (NodePropertyDefaults::filterMode));
}

float HVXVarnelFilterNode::sanitisedFollowerTime (float seconds, float lowest, float highest, float defaultSeconds) noexcept
{
    // This has to come before the clamp: comparisons with NaN are false, so jlimit would pass it
    // through. Infinity also gives the default rather than the nearer limit, while a finite attack
    // of 2 seconds becomes 0.5.
    if (! std::isfinite (seconds))
        return defaultSeconds;

    return juce::jlimit (lowest, highest, seconds);
}

float HVXVarnelFilterNode::cutoffInHertz (float plainCutoff, int mappingIndex) noexcept
{
    // In the MIDI-note mapping note 69 is 440 Hz.
    return mappingIndex == HVXFilterNodeParameterDefinitions::cutoffNoteMapping ? HVXPitch::noteToHz (plainCutoff) : plainCutoff;
}

HVXParameter* HVXVarnelFilterNode::nodeParameter (int index) noexcept
{
    return getParameterHandler().getParameter (index);
}

juce::var HVXVarnelFilterNode::parseStateProperty (const juce::Identifier& name, const juce::var& value) const
{
    namespace Ids = NodePropertyIds;
    namespace Defaults = NodePropertyDefaults;

    // A time in range is kept as it was written; the follower clamps it to the same range.
    const auto seconds = [&value] (float lowest, float highest, float defaultSeconds) -> juce::var {
        // Text or other content that cannot be read as a number gives the default, while a
        // readable number is moved to the nearest limit: a release of 3 becomes 1.
        const auto number = HVXStoredValue::readNumber (value);
        return number ? juce::jlimit ((double) lowest, (double) highest, *number) : (double) defaultSeconds;
    };

    // Modes are not clamped like the times: a number outside the range would otherwise turn into
    // the last filter type instead of the default.
    if (name == Ids::filterMode)
        return HVXStoredValue::readInteger (value, 0, HVXFilterModes::toStored (HVXFilterModes::lastMode))
            .value_or (Defaults::filterMode);

    if (name == Ids::outputLimiterMode)
        return HVXStoredValue::readInteger (value, 0, highestLimiterMode).value_or (Defaults::outputLimiterMode);

    if (name == Ids::followAttack)
        return seconds (shortestFollowAttack, longestFollowAttack, Defaults::followAttack);

    if (name == Ids::followRelease)
        return seconds (shortestFollowRelease, longestFollowRelease, Defaults::followRelease);

    if (name == Ids::lowBandBypass)
        return HVXStoredValue::readBool (value).value_or (Defaults::lowBandBypass);

    if (name == Ids::monoLowBandActive)
        return HVXStoredValue::readBool (value).value_or (Defaults::monoLowBandActive);

    if (name == Ids::inputSendMode)
        return HVXStoredValue::readBool (value).value_or (Defaults::inputSendMode);

    // Properties other than the seven settings are left to the base class.
    return HVXProcessorNodeBase::parseStateProperty (name, value);
}

//==============================================================================
void HVXVarnelFilterNode::initialiseNodeProperties()
{
    auto& state = getNodeState();
    // The defaults are written before the binds, so each cached value finds its property already
    // present in the state.
    HVXFilterNodePropertyDefaults::writeDefaults (state);

    namespace defaults = NodePropertyDefaults;
    filterMode.bind (state, NodePropertyIds::filterMode, defaults::filterMode);
    followAttack.bind (state, NodePropertyIds::followAttack, defaults::followAttack);
    followRelease.bind (state, NodePropertyIds::followRelease, defaults::followRelease);
    lowBandBypass.bind (state, NodePropertyIds::lowBandBypass, defaults::lowBandBypass);
    monoLowBandActive.bind (state, NodePropertyIds::monoLowBandActive, defaults::monoLowBandActive);
    inputSendMode.bind (state, NodePropertyIds::inputSendMode, defaults::inputSendMode);
    outputLimiterMode.bind (state, NodePropertyIds::outputLimiterMode, defaults::outputLimiterMode);

    updateNodeSettings();
}

void HVXVarnelFilterNode::afterStateLoaded (bool)
{
    auto& state = getNodeState();

    // This must run before the loop at the end, which takes a missing mapping property as 0 and
    // could put Resonance under a mapping that does not belong to the loaded filter type.
    if (! state.hasProperty (NodePropertyIds::normResonanceCurrentMapping))
    {
        const int mapping = HVXFilterModes::normResonanceMapping (sanitisedFilterMode ((int) state.getProperty (NodePropertyIds::filterMode)));
        state.setProperty (NodePropertyIds::normResonanceCurrentMapping, mapping, nullptr);

        if (auto* resonance = nodeParameter (resonanceIndex))
            resonance->setCurrentMappingSkipModel (mapping);
    }

    // The ramps take the lengths of the prepare and jump to the restored values.
    if (isNodePrepared())
        HVXProcessorNodeBase::prepareToPlay (preparedSampleRate, preparedBlockSize);

    // The re-prepare above names the base class explicitly, so the engine, strip and analysers are
    // not rebuilt by it. Parameters with a single mapping have nothing to choose and are skipped;
    // a state without the property selects mapping 0.
    for (int i = 0; i < numParameters; ++i)
    {
        auto* parameter = nodeParameter (i);

        if (parameter == nullptr || parameter->getNumMappings() < 2)
            continue;

        const auto& property = parameter->getDefinition().mappingPropertyName;

        if (property.isValid())
            parameter->setCurrentMappingSkipModel ((int) state.getProperty (property, 0));
    }
}

//==============================================================================
void HVXVarnelFilterNode::switchMappingsForFilterGroup (int morphMapping, int resonanceMapping)
{
    // Morph is set to 0 because its old value need not mean the same under the new mapping.
    switchMappingLandingOn (morphIndex, morphMapping, 0.0f);

    // The strength is read before the switch, while the value still belongs to the old mapping: a
    // bipolar -0.4 lands on 0.4.
    if (const auto* resonance = nodeParameter (resonanceIndex))
        switchMappingLandingOn (resonanceIndex, resonanceMapping, std::abs (resonance->getPlainValue()));
}

void HVXVarnelFilterNode::switchMappingLandingOn (int index, int mapping, float plainValueAfterSwitch)
{
    auto* parameter = nodeParameter (index);

    if (parameter == nullptr)
        return;

    const auto& property = parameter->getDefinition().mappingPropertyName;
    auto& state = getNodeState();

    // Both the state and the parameter must agree before the switch is skipped; if only one has
    // the mapping, the full switch runs and brings them together. A parameter without a mapping
    // property has nothing to compare and always goes on.
    if (property.isValid() && (int) state.getProperty (property) == mapping
        && parameter->getCurrentMappingIndex() == mapping)
        return;

    // The parameter first: the property's own listener then finds the mapping in place and keeps
    // the value this switch landed on.
    parameter->setCurrentMappingWithPlainValue (mapping, plainValueAfterSwitch);

    // The index is read back from the parameter, so the state records the mapping it is really in
    // rather than the one asked for.
    if (property.isValid())
        state.setProperty (property, parameter->getCurrentMappingIndex(), nullptr);
}

void HVXVarnelFilterNode::resetParameterSmoothing()
{
    plainValues.resetParameterSmoothing (getParameterHandler());
}

void HVXVarnelFilterNode::advanceParameterValues (juce::AudioBuffer<float>& buffer)
{
    plainValues.advanceParameterValues (getParameterHandler(), buffer.getNumSamples());
}

void HVXVarnelFilterNode::readParameterValues()
{
    plainValues.readParameterValues (getParameterHandler());
}

//==============================================================================
juce::int64 HVXVarnelFilterNode::getPlayPositionForBlock()
{
    auto& cache = getPlayPositionCache();

    // The host is asked at most once per sub-block when it answers; later callers get the same
    // position, so two syncs in one sub-block cannot disagree.
    if (cache.current.has_value())
        return *cache.current;

    // JUCE allows a play head to be queried only from within processBlock, so this function and
    // syncToPlayPosition belong on the audio thread during a block.
    if (auto* playHead = getPlayHead())
    {
        if (const auto position = playHead->getPosition())
        {
            // A host that reports a position but no sample time counts as being at sample 0, and
            // that value is cached like a real one.
            const auto time = position->getTimeInSamples().orFallback (0);
            cache.current = time;
            return time;
        }
    }

    // With no answer from the host, the cache's earlier position is used, or 0 if there is none.
    // It is not stored as current, so a later call in the same sub-block asks the host again.
    return cache.previous.value_or (0);
}

void HVXVarnelFilterNode::syncToPlayPosition()
{
    strip.syncModulatorToPosition ((double) getPlayPositionForBlock());
}

void HVXVarnelFilterNode::playbackStopped()
{
    syncToPlayPosition();
}

void HVXVarnelFilterNode::resyncToPlayPosition (bool positionJumped)
{
    // After a jump nothing is done here, and the modulator keeps the phase it has.
    if (! positionJumped)
        syncToPlayPosition();
}

//==============================================================================
void HVXVarnelFilterNode::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // The block cannot run while another thread suspends the node for a state swap (it holds the
    // lock for that moment), while the node is suspended, or while it is not prepared (preparing
    // allocates, so the audio thread never does it: the graph's rebuild or an unbypass on the
    // message thread prepares it). None of these is waited for; the block is rendered by the audio
    // path's one rule for such a block, never let through unprocessed.
    const HVXRenderLock::ScopedTryLockType renderLock (getRenderLock());

    // The lock object lives to the end of the function, so a suspension that needs the lock has to
    // wait until the whole block is rendered.
    if (! renderLock.isLocked() || isSuspended() || ! isNodePrepared())
    {
        fallback.renderInPlaceOfBlock (buffer);
        return;
    }

    // A block longer than the prepared size (which the graph never sends) runs as several.
    const int maxBlock = juce::jmax (1, preparedBlockSize);

    // Short blocks, and buffers with fewer than two channels, take the other branch;
    // processSubBlock returns from the latter without touching them.
    if (buffer.getNumSamples() > maxBlock && buffer.getNumChannels() >= 2)
    {
        // With a prepared size of 512, a block of 1200 samples runs as 512, 512 and 176. Each part
        // points into the caller's samples, so nothing is copied back. The lower limit of 1 on
        // maxBlock keeps this loop moving forward.
        for (int start = 0; start < buffer.getNumSamples(); start += maxBlock)
        {
            juce::AudioBuffer<float> part (buffer.getArrayOfWritePointers(), 2, start,
                                           juce::jmin (maxBlock, buffer.getNumSamples() - start));
            processSubBlock (part);
        }
    }
    else
    {
        processSubBlock (buffer);
    }

    fallback.blockRendered (buffer);
    // Counts whole blocks, not sub-blocks, and leaves out those given to the fallback. The release
    // order pairs with the acquire in getNumBlocksProcessed: a reader that sees the new count also
    // sees what this block wrote before it.
    numBlocksProcessed.fetch_add (1, std::memory_order_release);
}

void HVXVarnelFilterNode::processSubBlock (juce::AudioBuffer<float>& buffer)
{
    if (buffer.getNumChannels() < 2)
        return;

    const int n = buffer.getNumSamples();
    PlainValues plain {};

    // Must come before plain is filled, since it moves plainValues on to this sub-block.
    runTransportSteps (buffer);

    for (int i = 0; i < numParameters; ++i)
        plain[(size_t) i] = plainValues.get (i);

    // The analyser takes the input before the strip's startBlock, the input meters take it
    // afterwards, so a change startBlock makes to the buffer shows only in the meters.
    analyzers.push (true, buffer, n);

    // The mode is read once and kept for the sub-block, so a setting changed meanwhile takes
    // effect in the next one.
    blockFilterMode = sanitisedFilterMode (filterMode.get());
    const auto settings = readStripSettings();
    auto values = stripValuesFor (plain);

    strip.startBlock (buffer, n, settings, values);
    setMeters (MeterLevelIds::inputAmpLeft, MeterLevelIds::inputAmpRight, buffer, n);

    publishCrossoverState (settings.lowBandActive);
    strip.processBeforeFilter (buffer, n, settings, values);

    // Cutoff and morph come from values, which the strip has had in its hands and may have
    // modulated; resonance and spread go straight from the parameters to the engine.
    filter->configure (blockFilterMode, values.cutoff, plain[resonanceIndex], plain[spreadIndex], values.morph);
    filter->processBlock (values.wetLeft, values.wetRight, n);

    // A block that came out non-finite went out as silence; a memory of the engine that ran away
    // would keep every later block non-finite, so the engine's are cleared with the strip's.
    if (strip.processAfterFilter (buffer, n, settings, values))
        filter->resetEngines();

    analyzers.push (false, buffer, n);
    setMeters (MeterLevelIds::outputAmpLeft, MeterLevelIds::outputAmpRight, buffer, n);

    // The values the block really used replace the parameter readings, so plainValues now holds
    // the cutoff in Hz even under the note mapping. The next advance starts from the parameters
    // again, so the conversion is not applied twice.
    plainValues.set (cutoffIndex, values.cutoff);
    plainValues.set (morphIndex, values.morph);
    plainValues.set (morphFollowIndex, values.morphFollow);
    // Published last, so that the snapshot describes the engine and the wet mix as this sub-block
    // left them.
    published.publish (*filter, crossoverActive.load (std::memory_order_relaxed), values.crossoverFrequency,
                       strip.getLastWet(), values.dryWet);
}

HVXChannelStrip::Settings HVXVarnelFilterNode::readStripSettings() const noexcept
{
    HVXChannelStrip::Settings settings;
    settings.inputSendMode = inputSendMode.get();
    settings.lowBandActive = ! lowBandBypass.get();
    settings.monoLowBand = monoLowBandActive.get();

    // The mapping the block's morph value was read under, which a switch meanwhile does not change.
    settings.morphBipolar = plainValues.getMappingIndex (morphIndex) == HVXFilterNodeParameterDefinitions::bipolarMapping;

    // The times are limited again here, whatever parseStateProperty did, because the cached values
    // follow the state property itself.
    settings.followAttack = sanitisedFollowerTime (followAttack.get(), shortestFollowAttack, longestFollowAttack,
                                                   NodePropertyDefaults::followAttack);
    settings.followRelease = sanitisedFollowerTime (followRelease.get(), shortestFollowRelease, longestFollowRelease,
                                                    NodePropertyDefaults::followRelease);
    settings.limiterMode = outputLimiterMode.get();
    return settings;
}

HVXChannelStrip::BlockValues HVXVarnelFilterNode::stripValuesFor (const PlainValues& plain) const noexcept
{
    HVXChannelStrip::BlockValues values;
    values.inputGainDecibels = plain[inputGainIndex];
    values.outputGainDecibels = plain[outputGainIndex];
    values.dryWet = plain[dryWetIndex];
    values.ampMod = plain[ampModIndex];
    values.crossoverFrequency = plain[lowCrossoverIndex];
    // The mapping index comes from plainValues and not from the parameter, so it is the one the
    // cutoff was read under. A switch on the message thread in between could otherwise turn a note
    // number into a frequency of a few hertz.
    values.cutoff = cutoffInHertz (plain[cutoffIndex], plainValues.getMappingIndex (cutoffIndex));
    values.morph = plain[morphIndex];
    values.cutoffFollow = plain[cutoffFollowIndex];
    values.morphFollow = plain[morphFollowIndex];
    return values;
}

void HVXVarnelFilterNode::publishCrossoverState (bool active) noexcept
{
    // The exchange returns the previous state, so the flag is raised only on a real change: the
    // sequence off, on, on raises it once. It is not lowered here, so a change stays visible until
    // a reader takes it.
    if (crossoverActive.exchange (active, std::memory_order_relaxed) != active)
        crossoverChanged.store (true, std::memory_order_relaxed);
}

void HVXVarnelFilterNode::setMeters (const juce::String& left, const juce::String& right,
                                     const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    // A buffer that JUCE has marked as cleared is known to hold zeros, which saves the search for
    // the peak.
    const bool isClear = buffer.hasBeenCleared();
    setLevel (left, isClear ? 0.0f : blockPeak (buffer, 0, numSamples));
    setLevel (right, isClear ? 0.0f : blockPeak (buffer, 1, numSamples));
}

void HVXVarnelFilterNode::runTransportSteps (juce::AudioBuffer<float>& buffer)
{
    updateNodeSettings();
    getPlayPositionCache().rotate();
    // The tempo mark is only looked at here; takeMark below removes it, so this line has to come
    // first.
    setTempoRefreshForBlock (isMarked (Mark::tempoRefresh));

    // Both marks are taken, whichever is set.
    const bool stopped = takeMark (Mark::playbackStopped);
    const bool tempoChanged = takeMark (Mark::tempoRefresh);

    if (stopped || tempoChanged)
    {
        // The ramps are ended before advanceParameterValues runs, so the sub-block after a stop or
        // tempo change starts on the target values instead of gliding to them.
        resetParameterSmoothing();
        playbackStopped();
    }

    // Both results are stored before they are combined: calling takeMark inside the || would skip
    // the second call when the first is true, and leave that mark for the next sub-block.
    const bool resetRequested = takeMark (Mark::resetRequested);
    const bool unbypassed = takeMark (Mark::resyncAfterUnbypass);

    // Without a processor interface the position counts as not jumped, so the modulator is synced.
    if (resetRequested || unbypassed)
        resyncToPlayPosition (processorInterface != nullptr && processorInterface->didPlayPositionJump());

    advanceParameterValues (buffer);

    // The start is handled after the values have advanced, so playbackStarted would find this
    // sub-block's values in plainValues.
    if (takeMark (Mark::playbackStarted))
        playbackStarted();
}

float HVXVarnelFilterNode::blockPeak (const juce::AudioBuffer<float>& buffer, int channel, int numSamples) noexcept
{
    if (numSamples <= 0)
        return 0.0f;

    // The peak is the larger distance from zero: a minimum of -0.8 and a maximum of 0.5 give 0.8.
    const auto range = juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (channel), numSamples);
    return juce::jmax (std::abs (range.getStart()), std::abs (range.getEnd()));
}
