#include "dsp/HVXSimpleCombFilter.h"

#include <cmath>

namespace
{
// Skew that puts the middle of the level range at one hundredth of its end, so the compensation
// stays small until the feedback gets close to 1.
const float positiveFeedbackSkew = std::log (0.5f) / std::log (0.01f);
} // namespace

HVXSimpleCombFilter::HVXSimpleCombFilter()
{
    values[0].multiplicative = true;
    values[1].multiplicative = true;
}

void HVXSimpleCombFilter::prepare (float newSampleRate, float newBlockSize)
{
    HVXDSPBase<4>::prepare (newSampleRate, newBlockSize);

    // One eighth more than the longest delay, which belongs to the lowest frequency.
    delayLength = (int) (sampleRate / lowestFrequency * 1.125f) + 1;
    delayLine.setSize (2, delayLength);
    delayLine.clear();
    writeIndex = 0;
    lastWriteIndex = 0;

    values[0].setImmediately (20000.0f);
    values[1].setImmediately (20000.0f);
    values[2].setImmediately (0.0f);
}

void HVXSimpleCombFilter::setParameters (float frequencyLeft, float frequencyRight, float feedback,
                                         float compensationDb, bool isFeedforward)
{
    // Written so that a NaN frequency lands on the lowest frequency: a NaN delay would index the
    // delay line out of bounds.
    const auto clampFrequency = [this] (float frequency)
    {
        if (! (frequency >= lowestFrequency))
            return lowestFrequency;

        return frequency > halfSampleRate ? halfSampleRate : frequency;
    };

    feedforward = isFeedforward;

    const float gain = compensationGain (levelRange, compensationDb, feedback);
    const float targets[] = { clampFrequency (frequencyLeft), clampFrequency (frequencyRight), feedback, gain };

    for (size_t i = 0; i < 4; ++i)
    {
        if (smoothingEnabled)
            values[i].setTargetValue (targets[i]);
        else
            values[i].setImmediately (targets[i]);
    }

    displayChanged.store (true, std::memory_order_relaxed);
}

float HVXSimpleCombFilter::compensationGain (juce::NormalisableRange<float>& range, float compensationDb, float feedback) noexcept
{
    if (compensationDb == 0.0f)
        return 1.0f;

    // The range's fields are set one by one: assigning a whole range would copy its std::function
    // members on the audio thread.
    range.start = 0.0f;
    range.end = std::abs (compensationDb);
    range.skew = feedback < 0.0f ? 1.0f : positiveFeedbackSkew;

    const float level = range.convertFrom0to1 (juce::jmin (1.0f, std::abs (feedback)));

    return std::pow (10.0f, (compensationDb > 0.0f ? level : -level) / 20.0f);
}

void HVXSimpleCombFilter::clearDelayLine() noexcept
{
    // AudioBuffer::clear writes only when the buffer may hold signal.
    delayLine.clear();
}
