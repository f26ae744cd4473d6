#include "dsp/HVXChannelStrip.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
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
// The logarithmic scale spans three decades: position p maps to (1000^p - 1) / 999.
constexpr float followScaleRatio = 1000.0f;
constexpr float followScaleSteps = followScaleRatio - 1.0f;
constexpr float followScaleDecades = 3.0f;

// The highest phase a modulator oscillator may take: the float just below 1 (bits 0x3f7ffffe).
constexpr float highestPhase = 0.99999988f;

// The modulator's scratch: the amounts, then the left and the right modulation.
constexpr int numModulationChannels = 3;

// Room for the crossover frequencies, reserved so that setting them never allocates.
constexpr int crossoverFrequencyCapacity = 8;

bool differsByMoreThanRounding (float a, float b) noexcept
{
    const float difference = std::abs (a - b);
    return difference > std::numeric_limits<float>::min()
           && difference > juce::jmax (std::abs (a), std::abs (b)) * std::numeric_limits<float>::epsilon();
}
} // namespace

//==============================================================================
void HVXChannelStrip::LinearRamp::reset (int newLength) noexcept
{
    length = juce::jmax (0, newLength);
    value = 0.0f;
    target = 0.0f;
    step = 0.0f;
    countdown = 0;
}

void HVXChannelStrip::LinearRamp::setTarget (float newTarget) noexcept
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

float HVXChannelStrip::LinearRamp::getNextValue() noexcept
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
HVXChannelStrip::HVXChannelStrip()
{
    inputGain.setRange (gainSilenceDb, gainTopDb, gainFadeStartDb);
    outputGain.setRange (gainSilenceDb, gainTopDb, gainFadeStartDb);
    ampModLevelGain.setRange (modulatorSilenceDb, gainTopDb, modulatorFadeStartDb);
    crossoverFrequencies.ensureStorageAllocated (crossoverFrequencyCapacity);
}

HVXChannelStrip::~HVXChannelStrip()
{
    const juce::SpinLock::ScopedLockType lock (displayLock);
    crossoverBank.reset();
    follower.reset();
}

void HVXChannelStrip::prepare (double sampleRate, int maximumBlockSize)
{
    const auto fs = (float) sampleRate;
    const auto n = (float) maximumBlockSize;

    auto newBank = std::make_shared<HVXMultiBandBank>();
    newBank->resetCrossovers();

    auto newFollower = std::make_unique<HVXBlockEnvelopeFollower>();
    newFollower->prepare (fs);

    inputGain.prepare (fs, n);
    outputGain.prepare (fs, n);
    dryWet.prepare (fs, n);
    newBank->prepare (fs, n);

    limiter.prepare (fs, n);
    ampModulator.prepare (fs, n);
    ampModLevelGain.prepare (fs, n);
    ampModRamp.reset ((int) std::lround (sampleRate * ampModRampSeconds));
    modulationScratch.setSize (numModulationChannels, juce::jmax (1, maximumBlockSize), false, false, false);

    // The previous objects are freed after the lock, outside the display's way.
    const juce::SpinLock::ScopedLockType lock (displayLock);
    std::swap (crossoverBank, newBank);
    std::swap (follower, newFollower);
}

void HVXChannelStrip::release()
{
    std::shared_ptr<HVXMultiBandBank> oldBank;
    std::unique_ptr<HVXBlockEnvelopeFollower> oldFollower;

    const juce::SpinLock::ScopedLockType lock (displayLock);
    std::swap (oldBank, crossoverBank);
    std::swap (oldFollower, follower);
}

std::shared_ptr<const HVXMultiBandBank> HVXChannelStrip::getCrossoverBankForDisplay() const
{
    const juce::SpinLock::ScopedLockType lock (displayLock);
    return crossoverBank;
}

//==============================================================================
void HVXChannelStrip::startBlock (juce::AudioBuffer<float>& buffer, int numSamples, const Settings& settings,
                                  const BlockValues& values) noexcept
{
    ampModRamp.setTarget (values.ampMod);
    inputGain.setGainDecibels (values.inputGainDecibels);
    dryWet.setWet (values.dryWet);

    applyInputGainAndDryCopy (buffer, numSamples, settings.inputSendMode);
}

void HVXChannelStrip::processBeforeFilter (juce::AudioBuffer<float>& buffer, int numSamples, const Settings& settings,
                                           BlockValues& values) noexcept
{
    values.wetLeft = buffer.getWritePointer (0);
    values.wetRight = buffer.getWritePointer (1);
    splitLowBand (buffer, numSamples, settings, values);

    followEnvelope (buffer, settings, values);
    modulateAmplitude (numSamples, values);
}

bool HVXChannelStrip::processAfterFilter (juce::AudioBuffer<float>& buffer, int numSamples, const Settings& settings,
                                          const BlockValues& values) noexcept
{
    recombineLowBand (settings);
    dryWet.mix (buffer, numSamples);

    outputGain.setGainDecibels (values.outputGainDecibels);
    outputGain.processBlock (buffer);

    applyLimiter (buffer, numSamples, settings.limiterMode);
    return recoverFromNonFiniteOutput (buffer, numSamples);
}

//==============================================================================
void HVXChannelStrip::applyInputGainAndDryCopy (juce::AudioBuffer<float>& buffer, int numSamples, bool sendMode) noexcept
{
    // With the send mode on, the dry copy keeps the level the signal had before the input gain.
    if (sendMode)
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

void HVXChannelStrip::splitLowBand (juce::AudioBuffer<float>& buffer, int numSamples, const Settings& settings,
                                    BlockValues& values) noexcept
{
    if (! settings.lowBandActive)
        return;

    auto& bank = *crossoverBank;
    setUpCrossovers (bank, crossoverFrequencies, values.crossoverFrequency);
    bank.splitBands (buffer, numSamples);
    bank.compensateDry (dryWet.getDryChannel (0), dryWet.getDryChannel (1), numSamples);

    if (settings.monoLowBand)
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

void HVXChannelStrip::setUpCrossovers (HVXMultiBandBank& bank, juce::Array<float>& frequencies, float frequency) noexcept
{
    // The strip calls this with its own array, to which its constructor gave room for
    // crossoverFrequencyCapacity entries: the first add takes that room and allocates nothing.
    if (frequencies.isEmpty())
        frequencies.add (frequency);
    else
        frequencies.setUnchecked (0, frequency);

    bank.setCrossoverFrequencies (frequencies);
}

void HVXChannelStrip::followEnvelope (const juce::AudioBuffer<float>& buffer, const Settings& settings,
                                      BlockValues& values) noexcept
{
    // Without a follow amount the follower keeps its state.
    if (values.cutoffFollow == 0.0f && values.morphFollow == 0.0f)
        return;

    const float v = juce::jlimit (0.0f, 1.0f, follower->processBlock (buffer, settings.followAttack, settings.followRelease));

    // The cutoff moves on a logarithmic scale from 8.17 Hz to 20 kHz; a follow amount of 1 spans it.
    const float position = juce::jmax (0.0f, (values.cutoff - followLowestHz) / followSpanHz);
    const float u = std::log10 (position * followScaleSteps + 1.0f) / followScaleDecades;
    const float moved = juce::jlimit (0.0f, 1.0f, u + values.cutoffFollow * v);
    values.cutoff = (std::pow (followScaleRatio, moved) - 1.0f) / followScaleSteps * followSpanHz + followLowestHz;

    if (settings.morphBipolar)
        values.morphFollow *= 2.0f;

    values.morph = juce::jlimit (settings.morphBipolar ? -1.0f : 0.0f, 1.0f, values.morph + values.morphFollow * v);
}

void HVXChannelStrip::modulateAmplitude (int numSamples, const BlockValues& values) noexcept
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

void HVXChannelStrip::advanceModulator (int numSamples) noexcept
{
    // The phases take exactly the steps the full loop would give them, so the modulation picks up
    // in step when the amount rises again; the table reads and the level's powers are skipped.
    auto& left = ampModulator.leftOscillator;
    auto& right = ampModulator.rightOscillator;
    auto& ramps = ampModulator.getValues();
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
        left.phase = HVXOptimizedSineOsc::wrapPhase (left.phase + left.frequency / left.getSampleRate());
        right.phase = HVXOptimizedSineOsc::wrapPhase (right.phase + right.frequency / right.getSampleRate());
    }

    // ...and then by the steps of the frequencies they reached.
    if (i < numSamples)
    {
        left.frequency = leftFrequency.getTargetValue();
        right.frequency = rightFrequency.getTargetValue();
        const float leftStep = left.frequency / left.getSampleRate();
        const float rightStep = right.frequency / right.getSampleRate();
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
        ampModLevelGain.getValues()[0].skip (numSamples);
    }
}

void HVXChannelStrip::recombineLowBand (const Settings& settings) noexcept
{
    if (settings.lowBandActive && crossoverBank->block != nullptr)
        crossoverBank->sumBands();
}

void HVXChannelStrip::applyLimiter (juce::AudioBuffer<float>& buffer, int numSamples, int mode) noexcept
{
    if (mode != 1 && mode != 2)
        return;

    limiter.configureForMode (mode);
    limiter.processBlock (buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples);
}

bool HVXChannelStrip::recoverFromNonFiniteOutput (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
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
        return false;

    // A memory that ran away would keep every later block non-finite: the memories are cleared
    // within this block, and the block itself goes out as silence.
    follower->detector.reset();
    limiter.leftDetector.reset();
    limiter.rightDetector.reset();
    buffer.clear (0, 0, numSamples);
    buffer.clear (1, 0, numSamples);
    return true;
}

//==============================================================================
void HVXChannelStrip::syncModulatorToPosition (double positionInSamples) noexcept
{
    for (auto* oscillator : { &ampModulator.leftOscillator, &ampModulator.rightOscillator })
    {
        const double period = (double) oscillator->getSampleRate() / (double) oscillator->frequency;
        double phase = std::fmod (positionInSamples, period) / period + (double) ampModulator.startPhase;
        phase -= std::floor (phase);

        // A period that is no number (a frequency of 0) leaves the phase at 0.
        if (! std::isfinite (phase))
            phase = 0.0;

        oscillator->phase = juce::jlimit (0.0f, highestPhase, (float) phase);
    }
}
