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
#include <limits>

namespace
{
constexpr int filterNodeId = HVXFilterNodeParameterDefinitions::nodeId;

// Gains: silence level, top of the range and start of the fade to silence, in dB.
constexpr float gainSilenceDb = -60.0f;
constexpr float gainTopDb = 12.0f;
constexpr float gainFadeStartDb = -48.0f;
constexpr float modulatorSilenceDb = -90.0f;
constexpr float modulatorFadeStartDb = -78.0f;

// The AmpMod amount glides over 10 ms.
constexpr double ampModRampSeconds = 0.01;

// The modulation fades out between these cutoffs, down to the modulator level's silence.
constexpr float modulatorFadeLowHz = 625.0f;
constexpr float modulatorFadeHighHz = 10000.0f;

// The envelope follower moves the cutoff on a logarithmic scale over this range.
constexpr float followLowestHz = 8.17f;
constexpr float followSpanHz = 19991.83f;

// Cutoff in the MIDI-note mapping: note 69 is 440 Hz.
constexpr int cutoffNoteMapping = 1;

// The highest phase a modulator oscillator may take: the float just below 1 (bits 0x3f7ffffe).
constexpr float highestPhase = 0.99999988f;

bool differsByMoreThanRounding (float a, float b) noexcept
{
    const float difference = std::abs (a - b);
    return difference > std::numeric_limits<float>::min()
        && difference > juce::jmax (std::abs (a), std::abs (b)) * std::numeric_limits<float>::epsilon();
}
} // namespace

//==============================================================================
void HVXVarnelFilterNode::LinearRamp::reset (int newLength) noexcept
{
    length = juce::jmax (0, newLength);
    value = 0.0f;
    target = 0.0f;
    step = 0.0f;
    countdown = 0;
}

void HVXVarnelFilterNode::LinearRamp::setTarget (float newTarget) noexcept
{
    if (! differsByMoreThanRounding (newTarget, target))
        return;

    target = newTarget;

    if (length <= 0)
    {
        value = target;
        countdown = 0;
        return;
    }

    countdown = length;
    step = (target - value) / (float) length;
}

float HVXVarnelFilterNode::LinearRamp::getNextValue() noexcept
{
    if (countdown <= 0)
        return target;

    if (--countdown > 0)
        value += step;
    else
        value = target;

    return value;
}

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
    initialiseNodeProperties();

    inputGain.setRange (gainSilenceDb, gainTopDb, gainFadeStartDb);
    outputGain.setRange (gainSilenceDb, gainTopDb, gainFadeStartDb);
    ampModLevelGain.setRange (modulatorSilenceDb, gainTopDb, modulatorFadeStartDb);
    crossoverFrequencies.ensureStorageAllocated (8);

    for (const auto* name : { &MeterLevelIds::inputAmpLeft, &MeterLevelIds::inputAmpRight,
                              &MeterLevelIds::outputAmpLeft, &MeterLevelIds::outputAmpRight })
        registerLevel (*name);

    analyzers = std::make_unique<AnalyzerPair>();
}

HVXVarnelFilterNode::~HVXVarnelFilterNode()
{
    const juce::SpinLock::ScopedLockType lock (displayObjectsLock);
    analyzers.reset();
    crossoverBank.reset();
    follower.reset();
    filter.reset();
}

//==============================================================================
void HVXVarnelFilterNode::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    HVXProcessorNodeBase::prepareToPlay (sampleRate, maximumBlockSize);

    const auto fs = (float) sampleRate;
    const auto n = (float) maximumBlockSize;

    auto newInput = std::make_shared<HVXFrequencyAnalyzer> (processorInterface);
    auto newOutput = std::make_shared<HVXFrequencyAnalyzer> (processorInterface);

    for (auto* analyzer : { newInput.get(), newOutput.get() })
    {
        analyzer->minDecibels = AnalyzerPair::lowestLevel;
        analyzer->maxDecibels = AnalyzerPair::highestLevel;
        analyzer->setSampleRate (sampleRate);
        analyzer->setFrequencyRange (AnalyzerPair::lowestFrequency, AnalyzerPair::highestFrequency);
    }

    auto newFilter = std::make_shared<HVXVarnelFilter>();

    auto newBank = std::make_shared<HVXMultiBandBank>();
    newBank->resetCrossovers();

    auto newFollower = std::make_unique<HVXBlockEnvelopeFollower>();
    newFollower->prepare (fs);

    inputGain.prepare (fs, n);
    outputGain.prepare (fs, n);
    dryWet.prepare (fs, n);

    newBank->prepare (fs, n);
    newFilter->prepare (fs, n);

    limiter.prepare (fs, n);
    ampModulator.prepare (fs, n);
    ampModLevelGain.prepare (fs, n);
    ampModRamp.reset ((int) std::lround (sampleRate * ampModRampSeconds));
    modulationScratch.setSize (3, juce::jmax (1, maximumBlockSize), false, false, false);

    {
        // The previous objects are freed after the lock, outside the display's way.
        const juce::SpinLock::ScopedLockType lock (displayObjectsLock);
        std::swap (analyzers->input, newInput);
        std::swap (analyzers->output, newOutput);
        std::swap (filter, newFilter);
        std::swap (crossoverBank, newBank);
        std::swap (follower, newFollower);
    }

    preparedSampleRate = sampleRate;
    preparedBlockSize = maximumBlockSize;
    fallback.setSampleRate (sampleRate);
    displaySampleRate.store (sampleRate, std::memory_order_relaxed);

    // This product's nodes hold no voices; a holder with voices starts them afresh.
    getVoicedMods().resetVoices();
    setNodePrepared (true);
}

void HVXVarnelFilterNode::releaseResources()
{
    HVXProcessorNodeBase::releaseResources();
    setNodePrepared (false);

    std::shared_ptr<HVXVarnelFilter> oldFilter;
    std::shared_ptr<HVXMultiBandBank> oldBank;
    std::unique_ptr<HVXBlockEnvelopeFollower> oldFollower;
    std::shared_ptr<HVXFrequencyAnalyzer> oldInput, oldOutput;

    {
        const juce::SpinLock::ScopedLockType lock (displayObjectsLock);
        std::swap (oldFilter, filter);
        std::swap (oldBank, crossoverBank);
        std::swap (oldFollower, follower);
        std::swap (oldOutput, analyzers->output);
        std::swap (oldInput, analyzers->input);
    }
}

//==============================================================================
std::shared_ptr<const HVXVarnelFilter> HVXVarnelFilterNode::getFilterForDisplay() const
{
    const juce::SpinLock::ScopedLockType lock (displayObjectsLock);
    return filter;
}

std::shared_ptr<const HVXMultiBandBank> HVXVarnelFilterNode::getCrossoverBankForDisplay() const
{
    const juce::SpinLock::ScopedLockType lock (displayObjectsLock);
    return crossoverBank;
}

std::shared_ptr<HVXFrequencyAnalyzer> HVXVarnelFilterNode::getInputAnalyzer() const
{
    const juce::SpinLock::ScopedLockType lock (displayObjectsLock);
    return analyzers->input;
}

std::shared_ptr<HVXFrequencyAnalyzer> HVXVarnelFilterNode::getOutputAnalyzer() const
{
    const juce::SpinLock::ScopedLockType lock (displayObjectsLock);
    return analyzers->output;
}

bool HVXVarnelFilterNode::readDisplaySnapshot (DisplaySnapshot& snapshot) const
{
    if (! published.valid.load (std::memory_order_acquire))
        return false;

    constexpr auto relaxed = std::memory_order_relaxed;

    published.lock.read ([&]
    {
        snapshot.mode = published.mode.load (relaxed);
        snapshot.engine = published.engine.load (relaxed);
        snapshot.cutoff = published.cutoff.load (relaxed);
        snapshot.resonance = published.resonance.load (relaxed);
        snapshot.spread = published.spread.load (relaxed);
        snapshot.morph = published.morph.load (relaxed);
        snapshot.numActiveSections = published.numActiveSections.load (relaxed);

        for (size_t i = 0; i < snapshot.sectionQ.size(); ++i)
            snapshot.sectionQ[i] = published.sectionQ[i].load (relaxed);

        snapshot.crossoverActive = published.crossoverActive.load (relaxed);
        snapshot.crossoverFrequency = published.crossoverFrequency.load (relaxed);
        snapshot.lastWet = published.lastWet.load (relaxed);
        snapshot.dryWet = published.dryWet.load (relaxed);
    });

    return true;
}

void HVXVarnelFilterNode::publishDisplaySnapshot (const BlockValues& values) noexcept
{
    constexpr auto relaxed = std::memory_order_relaxed;
    const auto& f = *filter;

    published.lock.write ([&]
    {
        published.mode.store (f.getMode(), relaxed);
        published.engine.store (f.getEngine(), relaxed);
        published.cutoff.store (f.getCutoff(), relaxed);
        published.resonance.store (f.getResonance(), relaxed);
        published.spread.store (f.getSpread(), relaxed);
        published.morph.store (f.getMorph(), relaxed);
        published.numActiveSections.store ((int) f.getNumActiveSections(), relaxed);

        for (size_t i = 0; i < published.sectionQ.size(); ++i)
            published.sectionQ[i].store (f.getSectionQ (i), relaxed);

        published.crossoverActive.store (crossoverActive.load (relaxed), relaxed);
        published.crossoverFrequency.store (values.plain[lowCrossoverIndex], relaxed);
        published.lastWet.store (dryWet.lastWet, relaxed);
        published.dryWet.store (values.plain[dryWetIndex], relaxed);
    });

    published.valid.store (true, std::memory_order_release);
}

//==============================================================================
HVXVarnelFilterNode::ControlSettings HVXVarnelFilterNode::readControlSettings()
{
    // The parameters' plain values are those a block reads (the ramps' targets, snapped to legal
    // values of the mapping in force); on this thread a mapping switch is never half done.
    const auto plainOf = [this] (int index, float fallbackValue)
    {
        const auto* parameter = nodeParameter (index);
        return parameter != nullptr ? parameter->getPlainValue() : fallbackValue;
    };

    const auto* cutoff = nodeParameter (cutoffIndex);

    ControlSettings settings;
    settings.mode = sanitisedFilterMode (filterMode.get());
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

    if (! filter.isPrepared || filter.sampleRate != fs)
        filter.prepare (fs, (float) displayBlockSize);

    if (! bank.isPrepared || bank.sampleRate != fs)
    {
        bank.resetCrossovers();
        bank.prepare (fs, (float) displayBlockSize);
    }

    scratch.setSize (2, displayBlockSize, false, false, true);

    // Twice the longest ramp of the set-up: every ramp has arrived and every design is published.
    const int settleSamples = 2 * HVXSmoothedValue::rampLengthForSampleRate (fs) + 1;
    juce::Array<float> frequencies;

    for (int done = 0; done < settleSamples; done += displayBlockSize)
    {
        const int n = juce::jmin (displayBlockSize, settleSamples - done);
        scratch.clear();

        if (settings.lowBandActive)
        {
            setUpCrossovers (bank, frequencies, settings.crossoverFrequency);
            bank.splitBands (scratch, n);
            bank.compensateDry (scratch.getWritePointer (0), scratch.getWritePointer (1), n);
            scratch.clear();
        }

        filter.configure (settings.mode, settings.cutoff, settings.resonance, settings.spread, settings.morph);
        filter.processBlock (scratch.getWritePointer (0), scratch.getWritePointer (1), n);
    }
}

double HVXVarnelFilterNode::getDisplaySampleRate() const noexcept
{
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
    if (! std::isfinite (seconds))
        return defaultSeconds;

    return juce::jlimit (lowest, highest, seconds);
}

float HVXVarnelFilterNode::cutoffInHertz (float plainCutoff, int mappingIndex) noexcept
{
    return mappingIndex == cutoffNoteMapping ? HVXPitch::noteToHz (plainCutoff) : plainCutoff;
}

HVXParameter* HVXVarnelFilterNode::nodeParameter (int index) noexcept
{
    return getParameterHandler().getParameter (index);
}

std::optional<juce::var> HVXVarnelFilterNode::parseStateProperty (const juce::Identifier& name, const juce::var& value) const
{
    namespace Ids = NodePropertyIds;
    namespace Defaults = NodePropertyDefaults;

    // A time in range is kept as it was written; the follower clamps it to the same range.
    const auto seconds = [&value] (float lowest, float highest, float defaultSeconds) -> juce::var
    {
        const auto number = HVXStoredValue::readNumber (value);
        return number ? juce::jlimit ((double) lowest, (double) highest, *number) : (double) defaultSeconds;
    };

    if (name == Ids::filterMode)
        return HVXStoredValue::readInteger (value, 0, HVXFilterModes::toStored (HVXFilterModes::lastMode)).value_or (Defaults::filterMode);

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

    return HVXProcessorNodeBase::parseStateProperty (name, value);
}

//==============================================================================
void HVXVarnelFilterNode::initialiseNodeProperties()
{
    auto& state = getNodeState();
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

    if (cache.current.has_value())
        return *cache.current;

    if (auto* playHead = getPlayHead())
    {
        if (const auto position = playHead->getPosition())
        {
            const auto time = position->getTimeInSamples().orFallback (0);
            cache.current = time;
            return time;
        }
    }

    return cache.previous.value_or (0);
}

void HVXVarnelFilterNode::syncToPlayPosition()
{
    const double position = (double) getPlayPositionForBlock();

    for (auto* oscillator : { &ampModulator.leftOscillator, &ampModulator.rightOscillator })
    {
        const double period = (double) oscillator->sampleRate / (double) oscillator->frequency;
        double phase = std::fmod (position, period) / period + (double) ampModulator.startPhase;
        phase -= std::floor (phase);

        // A period that is no number (a frequency of 0) leaves the phase at 0.
        if (! std::isfinite (phase))
            phase = 0.0;

        oscillator->phase = juce::jlimit (0.0f, highestPhase, (float) phase);
    }
}

void HVXVarnelFilterNode::playbackStopped()
{
    syncToPlayPosition();
}

void HVXVarnelFilterNode::resyncToPlayPosition (bool positionJumped)
{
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

    if (! renderLock.isLocked() || isSuspended() || ! isNodePrepared())
    {
        fallback.renderInPlaceOfBlock (buffer);
        return;
    }

    // A block longer than the prepared size (which the graph never sends) runs as several.
    const int maxBlock = juce::jmax (1, (int) dryWet.blockSize);

    if (buffer.getNumSamples() > maxBlock && buffer.getNumChannels() >= 2)
    {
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
    numBlocksProcessed.fetch_add (1, std::memory_order_release);
}

void HVXVarnelFilterNode::processSubBlock (juce::AudioBuffer<float>& buffer)
{
    if (buffer.getNumChannels() < 2)
        return;

    const int n = buffer.getNumSamples();
    BlockValues values;

    runTransportSteps (buffer);

    for (int i = 0; i < numParameters; ++i)
        values.plain[(size_t) i] = plainValues.get (i);

    pushAnalyzer (true, buffer, n);
    carryOutViewRequests();

    blockFilterMode = sanitisedFilterMode (filterMode.get());

    values.plain[cutoffIndex] = cutoffInHertz (values.plain[cutoffIndex], plainValues.getMappingIndex (cutoffIndex));

    ampModRamp.setTarget (values.plain[ampModIndex]);

    inputGain.setGainDecibels (values.plain[inputGainIndex]);
    dryWet.setWet (values.plain[dryWetIndex]);

    applyInputGainAndDryCopy (buffer, n);

    const bool isClear = buffer.hasBeenCleared();
    setLevel (MeterLevelIds::inputAmpLeft, isClear ? 0.0f : blockPeak (buffer, 0, n));
    setLevel (MeterLevelIds::inputAmpRight, isClear ? 0.0f : blockPeak (buffer, 1, n));

    values.wetLeft = buffer.getWritePointer (0);
    values.wetRight = buffer.getWritePointer (1);
    splitLowBand (buffer, n, values);

    values.cutoff = values.plain[cutoffIndex];
    followEnvelope (buffer, values);

    modulateAmplitude (n, values);

    filter->configure (blockFilterMode, values.cutoff, values.plain[resonanceIndex], values.plain[spreadIndex],
                       values.plain[morphIndex]);
    filter->processBlock (values.wetLeft, values.wetRight, n);

    recombineLowBand();
    dryWet.mix (buffer, n);

    outputGain.setGainDecibels (values.plain[outputGainIndex]);
    outputGain.processBlock (buffer);

    applyLimiter (buffer, n);
    recoverFromNonFiniteOutput (buffer, n);
    pushAnalyzer (false, buffer, n);

    const bool outputIsClear = buffer.hasBeenCleared();
    setLevel (MeterLevelIds::outputAmpLeft, outputIsClear ? 0.0f : blockPeak (buffer, 0, n));
    setLevel (MeterLevelIds::outputAmpRight, outputIsClear ? 0.0f : blockPeak (buffer, 1, n));

    plainValues.set (cutoffIndex, values.cutoff);
    plainValues.set (morphIndex, values.plain[morphIndex]);
    plainValues.set (morphFollowIndex, values.plain[morphFollowIndex]);
    publishDisplaySnapshot (values);
}

void HVXVarnelFilterNode::runTransportSteps (juce::AudioBuffer<float>& buffer)
{
    updateNodeSettings();
    getPlayPositionCache().rotate();
    setTempoRefreshForBlock (isMarked (Mark::tempoRefresh));

    // Both marks are taken, whichever is set.
    const bool stopped = takeMark (Mark::playbackStopped);
    const bool tempoChanged = takeMark (Mark::tempoRefresh);

    if (stopped || tempoChanged)
    {
        resetParameterSmoothing();
        playbackStopped();
    }

    const bool resetRequested = takeMark (Mark::resetRequested);
    const bool unbypassed = takeMark (Mark::resyncAfterUnbypass);

    if (resetRequested || unbypassed)
        resyncToPlayPosition (processorInterface != nullptr && processorInterface->didPlayPositionJump());

    advanceParameterValues (buffer);

    if (takeMark (Mark::playbackStarted))
        playbackStarted();
}

void HVXVarnelFilterNode::recoverFromNonFiniteOutput (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    // x * 0 is 0 for every finite x and NaN otherwise, so one sum tells, in a loop that vectorises.
    float probe = 0.0f;

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);

        for (int i = 0; i < numSamples; ++i)
            probe += samples[i] * 0.0f;
    }

    if (probe == 0.0f)
        return;

    // A memory that ran away would keep every later block non-finite: the memories are cleared
    // within this block, and the block itself goes out as silence.
    filter->resetEngines();
    follower->detector.reset();
    limiter.leftDetector.reset();
    limiter.rightDetector.reset();
    buffer.clear (0, 0, numSamples);
    buffer.clear (1, 0, numSamples);
}

void HVXVarnelFilterNode::carryOutViewRequests()
{
    // The host's listeners take a lock: the host hears of these values from the message thread.
    if (reapplyResonancePending.exchange (false, std::memory_order_acquire))
        if (auto* resonance = nodeParameter (resonanceIndex))
            resonance->setPlainValueNotifyingHostLater (std::abs (resonanceToReapply.load (std::memory_order_relaxed)));

    if (resetMorphPending.exchange (false, std::memory_order_acquire))
        if (auto* morph = nodeParameter (morphIndex))
            morph->setPlainValueNotifyingHostLater (0.0f);
}

void HVXVarnelFilterNode::applyInputGainAndDryCopy (juce::AudioBuffer<float>& buffer, int numSamples)
{
    // With the send mode on, the dry copy keeps the level the signal had before the input gain.
    if (inputSendMode.get())
    {
        dryWet.pushDry (buffer, numSamples);
        inputGain.processBlock (buffer);
    }
    else
    {
        inputGain.processBlock (buffer);
        dryWet.pushDry (buffer, numSamples);
    }
}

void HVXVarnelFilterNode::splitLowBand (juce::AudioBuffer<float>& buffer, int numSamples, BlockValues& values)
{
    const bool active = ! lowBandBypass.get();

    if (crossoverActive.exchange (active, std::memory_order_relaxed) != active)
        crossoverChanged.store (true, std::memory_order_relaxed);

    if (! active)
        return;

    auto& bank = *crossoverBank;
    setUpCrossovers (bank, crossoverFrequencies, values.plain[lowCrossoverIndex]);
    bank.splitBands (buffer, numSamples);
    bank.compensateDry (dryWet.getDryChannel (0), dryWet.getDryChannel (1), numSamples);

    if (monoLowBandActive.get())
    {
        auto* lowLeft = bank.getBandChannel (0, 0);
        auto* lowRight = bank.getBandChannel (0, 1);
        juce::FloatVectorOperations::add (lowLeft, lowRight, numSamples);
        juce::FloatVectorOperations::multiply (lowLeft, 0.5f, numSamples);
        juce::FloatVectorOperations::copy (lowRight, lowLeft, numSamples);
    }

    values.wetLeft = bank.getBandChannel (1, 0);
    values.wetRight = bank.getBandChannel (1, 1);
}

void HVXVarnelFilterNode::setUpCrossovers (HVXMultiBandBank& bank, juce::Array<float>& frequencies, float frequency) noexcept
{
    // The array has room for its entry from construction: this never allocates.
    if (frequencies.isEmpty())
        frequencies.add (frequency);
    else
        frequencies.setUnchecked (0, frequency);

    bank.setCrossoverFrequencies (frequencies);
}

void HVXVarnelFilterNode::followEnvelope (const juce::AudioBuffer<float>& buffer, BlockValues& values)
{
    auto& plain = values.plain;

    // Without a follow amount the follower keeps its state.
    if (plain[cutoffFollowIndex] == 0.0f && plain[morphFollowIndex] == 0.0f)
        return;

    const float attack = sanitisedFollowerTime (followAttack.get(), shortestFollowAttack, longestFollowAttack,
                                                NodePropertyDefaults::followAttack);
    const float release = sanitisedFollowerTime (followRelease.get(), shortestFollowRelease, longestFollowRelease,
                                                 NodePropertyDefaults::followRelease);
    const float v = juce::jlimit (0.0f, 1.0f, follower->processBlock (buffer, attack, release));

    // The cutoff moves on a logarithmic scale from 8.17 Hz to 20 kHz; a follow amount of 1 spans it.
    const float position = juce::jmax (0.0f, (plain[cutoffIndex] - followLowestHz) / followSpanHz);
    const float u = std::log10 (position * 999.0f + 1.0f) / 3.0f;
    const float moved = juce::jlimit (0.0f, 1.0f, u + plain[cutoffFollowIndex] * v);
    values.cutoff = (std::pow (1000.0f, moved) - 1.0f) / 999.0f * followSpanHz + followLowestHz;

    // The mapping the block's morph value was read under, which a switch meanwhile does not change.
    const bool bipolar = plainValues.getMappingIndex (morphIndex) > 0;

    if (bipolar)
        plain[morphFollowIndex] *= 2.0f;

    plain[morphIndex] = juce::jlimit (bipolar ? -1.0f : 0.0f, 1.0f, plain[morphIndex] + plain[morphFollowIndex] * v);
}

void HVXVarnelFilterNode::modulateAmplitude (int numSamples, const BlockValues& values) noexcept
{
    const float c = values.cutoff;
    ampModulator.setFrequencies (c, c);
    ampModulator.setPhaseOffsets (0.0f, 0.0f);
    ampModulator.bipolar = false;

    const float level = c < modulatorFadeLowHz
                          ? 0.0f
                          : (juce::jmin (c, modulatorFadeHighHz) - modulatorFadeLowHz) * modulatorSilenceDb
                                / (modulatorFadeHighHz - modulatorFadeLowHz);
    ampModLevelGain.setGainDecibels (level);

    // An amount resting at 0 multiplies the modulation away: only the oscillators move on.
    if (! ampModRamp.isRunning() && ampModRamp.target == 0.0f)
    {
        advanceModulator (numSamples);
        return;
    }

    // First the modulator's run over the block, into buffers no other pointer reaches (so its
    // state can stay in registers), then the mix, which vectorises.
    numSamples = juce::jmin (numSamples, modulationScratch.getNumSamples());
    float* __restrict amounts = modulationScratch.getWritePointer (0);
    float* __restrict leftModulation = modulationScratch.getWritePointer (1);
    float* __restrict rightModulation = modulationScratch.getWritePointer (2);

    for (int i = 0; i < numSamples; ++i)
    {
        ampModulator.tick();
        ampModLevelGain.processSample (ampModulator.leftOutput, ampModulator.rightOutput);

        amounts[i] = ampModRamp.getNextValue();
        leftModulation[i] = ampModulator.getModulation (0);
        rightModulation[i] = ampModulator.getModulation (1);
    }

    float* wetLeft = values.wetLeft;
    float* wetRight = values.wetRight;

    for (int i = 0; i < numSamples; ++i)
    {
        const float a = amounts[i];
        wetLeft[i] = wetLeft[i] * (1.0f - a) + 2.0f * leftModulation[i] * wetLeft[i] * a;
        wetRight[i] = wetRight[i] * (1.0f - a) + 2.0f * rightModulation[i] * wetRight[i] * a;
    }
}

void HVXVarnelFilterNode::advanceModulator (int numSamples) noexcept
{
    // The phases take exactly the steps the full loop would give them, so the modulation picks up
    // in step when the amount rises again; the table reads and the level's powers are skipped.
    auto& left = ampModulator.leftOscillator;
    auto& right = ampModulator.rightOscillator;
    auto& ramps = ampModulator.values;
    auto& leftFrequency = ramps[HVXAmpModulator::leftFrequencyValue];
    auto& rightFrequency = ramps[HVXAmpModulator::rightFrequencyValue];
    auto& leftOffset = ramps[HVXAmpModulator::leftPhaseOffsetValue];
    auto& rightOffset = ramps[HVXAmpModulator::rightPhaseOffsetValue];

    int i = 0;

    // While a frequency glides, the phases follow it sample by sample...
    for (; i < numSamples && (leftFrequency.isSmoothing() || rightFrequency.isSmoothing()); ++i)
    {
        left.frequency = leftFrequency.getNextValue();
        right.frequency = rightFrequency.getNextValue();
        left.phase = HVXOptimizedSineOsc::wrapPhase (left.phase + left.frequency / left.sampleRate);
        right.phase = HVXOptimizedSineOsc::wrapPhase (right.phase + right.frequency / right.sampleRate);
    }

    // ...and then by the steps of the frequencies they reached.
    if (i < numSamples)
    {
        left.frequency = leftFrequency.getTargetValue();
        right.frequency = rightFrequency.getTargetValue();
        const float leftStep = left.frequency / left.sampleRate;
        const float rightStep = right.frequency / right.sampleRate;
        float leftPhase = left.phase;
        float rightPhase = right.phase;

        for (; i < numSamples; ++i)
        {
            leftPhase = HVXOptimizedSineOsc::wrapPhase (leftPhase + leftStep);
            rightPhase = HVXOptimizedSineOsc::wrapPhase (rightPhase + rightStep);
        }

        left.phase = leftPhase;
        right.phase = rightPhase;
    }

    // The offsets and the level only need to arrive where the block leaves them.
    if (numSamples > 0)
    {
        leftOffset.skip (numSamples);
        rightOffset.skip (numSamples);
        left.phaseOffset = leftOffset.getCurrentValue();
        right.phaseOffset = rightOffset.getCurrentValue();
        ampModLevelGain.values[0].skip (numSamples);
    }
}

void HVXVarnelFilterNode::recombineLowBand() noexcept
{
    if (crossoverActive.load (std::memory_order_relaxed) && crossoverBank->block != nullptr)
        crossoverBank->sumBands();
}

void HVXVarnelFilterNode::applyLimiter (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const int mode = outputLimiterMode.get();

    if (mode != 1 && mode != 2)
        return;

    limiter.configureForMode (mode);
    limiter.processBlock (buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples);
}

void HVXVarnelFilterNode::pushAnalyzer (bool inputSide, const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    // The two sides take turns, whether or not a view is watching.
    if (analyzers->pushInputNext != inputSide)
        return;

    auto* analyzer = inputSide ? analyzers->input.get() : analyzers->output.get();

    if (analyzer != nullptr && analyzer->isActive())
        analyzer->pushSamples (buffer.getReadPointer (0), buffer.getReadPointer (1), numSamples);

    analyzers->pushInputNext = ! inputSide;
}

float HVXVarnelFilterNode::blockPeak (const juce::AudioBuffer<float>& buffer, int channel, int numSamples) noexcept
{
    if (numSamples <= 0)
        return 0.0f;

    const auto range = juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (channel), numSamples);
    return juce::jmax (std::abs (range.getStart()), std::abs (range.getEnd()));
}
