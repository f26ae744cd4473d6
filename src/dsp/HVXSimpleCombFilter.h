#pragma once

#include "dsp/HVXDSPBase.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

// One stereo comb: a circular delay line per channel read with linear interpolation at a delay of
// sample rate / frequency, in feedback form (the output circulates) or feed-forward form (the input
// is delayed and added). Frequencies, feedback coefficient and input gain ramp, so set-ups never
// click. The comb bank runs two of them and filters, in place, the pair of samples a comb has just
// written (at lastWriteIndex) to put its voicing filters inside the loop.
//
// Ramps: 0 left frequency and 1 right frequency (Hz, multiplicative), 2 feedback coefficient and
// 3 input gain (linear).
class HVXSimpleCombFilter : public HVXDSPBase<4>
{
public:
    static constexpr float lowestFrequency = 8.17f;

    HVXSimpleCombFilter();
    ~HVXSimpleCombFilter() override = default;

    void prepare (float newSampleRate, float newBlockSize) override;

    // Frequencies are clamped to lowestFrequency .. half the sample rate; compensationDb scales
    // the input by a level that grows with |feedback| (a gain for positive, a cut for negative
    // values) so that the comb's loudness stays even as its resonance rises.
    void setParameters (float frequencyLeft, float frequencyRight, float feedback,
                        float compensationDb, bool isFeedforward);

    // Filters one stereo frame in place.
    inline void processSample (float& left, float& right) noexcept;

    // Silences the delay line without moving the write position or touching the ramps. A line
    // that holds no signal is not written again.
    void clearDelayLine() noexcept;

    // The input gain that setParameters derives from a compensation level and a feedback amount.
    static float compensationGain (juce::NormalisableRange<float>& range, float compensationDb, float feedback) noexcept;

    float getCurrentFeedback() const noexcept { return values[2].getCurrentValue(); }
    float getCurrentGain() const noexcept     { return values[3].getCurrentValue(); }

    // Turns this comb into a copy of `source` for the response display: its form and the delays,
    // feedback and gain of the source's last sample, taken at once. The delay line is only sized
    // (silent). Safe on the message thread while the audio thread runs `source`.
    void copyFrom (const HVXSimpleCombFilter& source);

    // Set when parameters change or a ramp still moves; the response display reads and clears it.
    std::atomic<bool> displayChanged { false };

    juce::AudioBuffer<float> delayLine;
    int writeIndex = 0;
    int lastWriteIndex = 0;
    int delayLength = 0;

    // What the last sample used. The response display reads these from the message thread.
    std::atomic<float> lastFeedback { 0.0f };
    std::atomic<float> lastGain { 1.0f };
    std::atomic<float> delayLeft { 0.0f };
    std::atomic<float> delayRight { 0.0f };

    std::atomic<bool> feedforward { false };
    juce::NormalisableRange<float> levelRange { 0.0f, 1.0f, 0.0f, 1.0f };

private:
    inline float readDelayed (const float* line, float delay) const noexcept;

    JUCE_LEAK_DETECTOR (HVXSimpleCombFilter)
};

inline float HVXSimpleCombFilter::readDelayed (const float* line, float delay) const noexcept
{
    // The delay is at least two samples, so the two taps never reach the position just written.
    const float position = (float) delayLength + (float) writeIndex - delay;
    auto index = (int) position;
    const float fraction = position - (float) index;

    if (index >= delayLength)
        index -= delayLength;

    auto next = index + 1;

    if (next >= delayLength)
        next -= delayLength;

    return (1.0f - fraction) * line[index] + fraction * line[next];
}

inline void HVXSimpleCombFilter::processSample (float& left, float& right) noexcept
{
    const float c = values[2].getNextValue();
    const float g = values[3].getNextValue();
    const float dL = sampleRate / values[0].getNextValue();
    const float dR = sampleRate / values[1].getNextValue();
    delayLeft.store (dL, std::memory_order_relaxed);
    delayRight.store (dR, std::memory_order_relaxed);
    lastFeedback.store (c, std::memory_order_relaxed);
    lastGain.store (g, std::memory_order_relaxed);

    auto* lineLeft = delayLine.getWritePointer (0);
    auto* lineRight = delayLine.getWritePointer (1);

    left *= g;
    right *= g;

    // The input goes in first: in feed-forward form it is what the line keeps.
    lineLeft[writeIndex] = left * c;
    lineRight[writeIndex] = right * c;

    left += readDelayed (lineLeft, dL);
    right += readDelayed (lineRight, dR);

    if (! feedforward.load (std::memory_order_relaxed))
    {
        lineLeft[writeIndex] = left * c;
        lineRight[writeIndex] = right * c;
    }

    lastWriteIndex = writeIndex;

    if (++writeIndex >= delayLength)
        writeIndex = 0;

    if (values[0].isSmoothing() || values[1].isSmoothing() || values[2].isSmoothing() || values[3].isSmoothing())
        displayChanged.store (true, std::memory_order_relaxed);
}
