/*
 * Runs audio through JUCE's half-band FIR oversampler and moves MIDI between host and oversampled
 * time so that both stay aligned. prepare() sets the factor, buffers and delays that the other
 * methods rely on. In each block, placeMidiUp() has to run before placeMidiDown(), because the
 * second reads the event buffer the first fills. Events that the filter delay pushes past the end
 * of a block wait in a carry buffer and open the next one.
 */
#include "plugin/HVXOversamplingHolder.h"

#include <cmath>

namespace
{
using Oversampling = juce::dsp::Oversampling<float>;

// The stage design of JUCE's equiripple chain at normal quality: stage 0 gets half the transition
// width, each later stage 8 dB less stop-band attenuation.
constexpr float upTransitionWidth = 0.12f;
constexpr float downTransitionWidth = 0.15f;
constexpr float upStopBandStartDb = -70.0f;
constexpr float downStopBandStartDb = -60.0f;
constexpr float stopBandStepDb = 8.0f;
constexpr float firstStageWidthScale = 0.5f;
} // namespace

void HVXOversamplingHolder::prepare (double hostSampleRate, int hostBlockSize, int numStages)
{
    numStages = juce::jlimit (0, maxStages, numStages);
    hostBlockSize = juce::jmax (0, hostBlockSize);

    numInputChannels = numChannels;
    numOutputChannels = numChannels;
    // Sized here so that upsample() only has to fill in pointers and does not allocate.
    channelPointers.assign ((size_t) numChannels, nullptr);

    oversamplingFactor = 1;
    oversampledSampleRate = hostSampleRate;
    oversampledMaxBlockSize = hostBlockSize;

    // Two stages at 48000 Hz with blocks of 512 give a factor of 4, 192000 Hz and blocks of 2048.
    for (int stage = 0; stage < numStages; ++stage)
    {
        oversamplingFactor *= 2;
        oversampledSampleRate *= 2.0;
        oversampledMaxBlockSize *= 2;
    }

    oversampling.reset();
    // The two flags choose normal quality, which the design constants above must match, and a
    // latency that may be fractional, which is why getTotalLatency() rounds.
    oversampling = std::make_unique<Oversampling> ((size_t) juce::jmax (numInputChannels, numOutputChannels), (size_t) numStages,
                                                   Oversampling::filterHalfBandFIREquiripple, false, false);
    oversampling->initProcessing ((size_t) hostBlockSize);
    oversampling->reset();

    // Reserving now lets the block methods add events without allocating while they fit. The
    // carries are emptied because their positions were counted at the previous factor.
    oversampledMidi.ensureSize (oversampledMidiReserveBytes);
    midiCarryIn.ensureSize (carryMidiReserveBytes);
    midiCarryOut.ensureSize (carryMidiReserveBytes);
    oversampledMidi.clear();
    midiCarryIn.clear();
    midiCarryOut.clear();

    measureMidiDelays (numStages);
}

HVXOversamplingHolder::StageFilterLengths HVXOversamplingHolder::designStageFilterLengths (int stage)
{
    // Stage 0 of the upsampling chain is designed with width 0.06 at -70 dB, stage 1 with width
    // 0.12 at -62 dB. If these differ from the chain's own filters, MIDI drifts against the audio.
    const auto widthScale = stage == 0 ? firstStageWidthScale : 1.0f;
    const auto up = juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (
        upTransitionWidth * widthScale, upStopBandStartDb + stopBandStepDb * (float) stage);
    const auto down = juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (
        downTransitionWidth * widthScale, downStopBandStartDb + stopBandStepDb * (float) stage);

    return { (int) up->getFilterOrder() + 1, (int) down->getFilterOrder() + 1 };
}

void HVXOversamplingHolder::measureMidiDelays (int numStages)
{
    // Each filter delays by half its length at its own rate; in host samples that is divided by the
    // factor reached after its stage. Summed in single precision, like the chain's own latency.
    auto up = 0.0f;
    auto down = 0.0f;

    for (int stage = 0; stage < numStages; ++stage)
    {
        const auto lengths = designStageFilterLengths (stage);
        // The factor is 2 after stage 0 and 4 after stage 1, so a 101-tap filter in stage 1 would
        // add 100 * 0.5 / 4 = 12.5 host samples.
        const auto cumulativeFactor = (float) (2 << stage);
        up += (float) (lengths.up - 1) * 0.5f / cumulativeFactor;
        down += (float) (lengths.down - 1) * 0.5f / cumulativeFactor;
    }

    // Rounded only after summing, so that the fractions of several stages are not lost one by one.
    upsamplingMidiDelay = (int) std::round (up);
    downsamplingMidiDelay = (int) std::round (down);
}

//==============================================================================
juce::AudioBuffer<float> HVXOversamplingHolder::upsample (const juce::AudioBuffer<float>& input, int numSamples) noexcept
{
    if (numSamples < 1 || ! isReady())
        return { const_cast<float* const*> (input.getArrayOfReadPointers()), input.getNumChannels(), 0 };

    const auto channels = juce::jmin (numChannels, numInputChannels, input.getNumChannels());
    const juce::dsp::AudioBlock<const float> inputBlock (input.getArrayOfReadPointers(), (size_t) channels, (size_t) numSamples);
    auto block = oversampling->processSamplesUp (inputBlock);

    // Clamping the index keeps every pointer valid when the block has fewer channels than the
    // pointer list.
    for (size_t channel = 0; channel < channelPointers.size(); ++channel)
        channelPointers[channel] = block.getChannelPointer (juce::jmin (channel, block.getNumChannels() - 1));

    // The returned buffer owns nothing: it refers to the oversampler's memory, which downsample()
    // later filters, so processing has to happen in place.
    return { channelPointers.data(), (int) channelPointers.size(), (int) block.getNumSamples() };
}

void HVXOversamplingHolder::downsample (juce::AudioBuffer<float>& output, int numSamples) noexcept
{
    if (numSamples < 1 || ! isReady())
        return;

    const auto channels = juce::jmin (output.getNumChannels(), numOutputChannels);

    if (channels > 0)
    {
        juce::dsp::AudioBlock<float> outputBlock (output.getArrayOfWritePointers(), (size_t) channels, (size_t) numSamples);
        oversampling->processSamplesDown (outputBlock);
    }

    output.setNotClear();
}

//==============================================================================
juce::MidiBuffer& HVXOversamplingHolder::placeMidiUp (const juce::MidiBuffer& hostMidi, int oversampledLength) noexcept
{
    oversampledMidi.clear();

    // Carried events go in first, so they stay ahead of new events that land on the same position.
    // The carry must be cleared before the loop below refills it.
    for (const auto event : midiCarryIn)
        if (event.samplePosition >= 0)
            oversampledMidi.addEvent (event.data, event.numBytes, event.samplePosition);

    midiCarryIn.clear();

    for (const auto event : hostMidi)
    {
        // Without oversampling there is no filter delay to follow, so positions pass unchanged and
        // events outside the block are dropped.
        if (oversamplingFactor == 1)
        {
            if (event.samplePosition >= 0 && event.samplePosition < oversampledLength)
                oversampledMidi.addEvent (event.data, event.numBytes, event.samplePosition);

            continue;
        }

        // The delay is in host samples, so it is added before scaling. With factor 4 and delay 30,
        // an event at 500 goes to 2120; in a block of 2048 it is carried over as position 72.
        const auto position = (event.samplePosition + upsamplingMidiDelay) * oversamplingFactor;

        if (position < oversampledLength)
            oversampledMidi.addEvent (event.data, event.numBytes, position);
        else
            midiCarryIn.addEvent (event.data, event.numBytes, position - oversampledLength);
    }

    return oversampledMidi;
}

void HVXOversamplingHolder::placeMidiDown (juce::MidiBuffer& hostMidi, int numSamples) noexcept
{
    // The host's events were copied by placeMidiUp(), so the same buffer can be emptied here and
    // reused for the output.
    hostMidi.clear();

    for (const auto event : midiCarryOut)
        if (event.samplePosition >= 0)
            hostMidi.addEvent (event.data, event.numBytes, event.samplePosition);

    midiCarryOut.clear();

    for (const auto event : oversampledMidi)
    {
        if (oversamplingFactor == 1)
        {
            if (event.samplePosition >= 0 && event.samplePosition < numSamples)
                hostMidi.addEvent (event.data, event.numBytes, event.samplePosition);

            continue;
        }

        // Division drops the position to a whole host sample before the delay is added. With
        // factor 4 and delay 30, an event at 2047 becomes 511 + 30 = 541, which a block of 512
        // carries over as 29.
        const auto position = event.samplePosition / oversamplingFactor + downsamplingMidiDelay;

        if (position < numSamples)
            hostMidi.addEvent (event.data, event.numBytes, position);
        else
            midiCarryOut.addEvent (event.data, event.numBytes, position - numSamples);
    }
}

//==============================================================================
float HVXOversamplingHolder::getLatencyInHostSamples() const noexcept
{
    return isReady() ? oversampling->getLatencyInSamples() : 0.0f;
}

int HVXOversamplingHolder::getTotalLatency (int graphLatencyOversampled) const noexcept
{
    // Both parts are summed in host samples and rounded once: 100 oversampled samples at factor 4
    // plus a filter latency of 30.4 give 55.4, reported as 55.
    const auto latency = (double) graphLatencyOversampled / (double) oversamplingFactor + (double) getLatencyInHostSamples();
    return (int) std::round (latency);
}

int HVXOversamplingHolder::getBaseBlockSize (int internalBlockSizeIndex) noexcept
{
    constexpr auto numSizes = (unsigned int) std::size (baseBlockSizes);
    // The unsigned cast turns a negative index into a huge one, so an index out of range on either
    // side gets the last size.
    return (unsigned int) internalBlockSizeIndex < numSizes ? baseBlockSizes[internalBlockSizeIndex]
                                                            : baseBlockSizes[numSizes - 1];
}

int HVXOversamplingHolder::getGraphBlockSize (int internalBlockSizeIndex) const noexcept
{
    // Rates below the reference keep the table's size: the scale never drops below 1.
    const auto scale = juce::jmax (referenceSampleRate, oversampledSampleRate) / referenceSampleRate;
    // At twice the reference rate a table size of 64 becomes 128, which keeps its duration. The
    // cap below stops a graph block from exceeding the largest oversampled block set by prepare().
    const auto scaled = (int) std::trunc (scale * (double) getBaseBlockSize (internalBlockSizeIndex));
    return juce::jmin (scaled, oversampledMaxBlockSize);
}
