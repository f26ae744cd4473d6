#include "dsp/HVXSimpleCombFilter.h"

#include "dsp/HVXCopyRelaxed.h"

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
    lines[0] = delayLine.getWritePointer (0);
    lines[1] = delayLine.getWritePointer (1);
    delayLine.clear();
    lineMayHoldSignal = false;
    writeIndex = 0;
    lastWriteIndex = 0;

    values[0].setImmediately (20000.0f);
    values[1].setImmediately (20000.0f);
    values[2].setImmediately (0.0f);

    // No sample has run at the new rate: what the display reads is what the first one will use.
    delayLeft.store (sampleRate / 20000.0f, std::memory_order_relaxed);
    delayRight.store (sampleRate / 20000.0f, std::memory_order_relaxed);
    lastFeedback.store (0.0f, std::memory_order_relaxed);
    lastGain.store (values[3].getCurrentValue(), std::memory_order_relaxed);
    rampsMayMove = true;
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

    feedforward.store (isFeedforward, std::memory_order_relaxed);

    const float gain = compensationGain (levelRange, compensationDb, feedback);
    const float targets[] = { clampFrequency (frequencyLeft), clampFrequency (frequencyRight), feedback, gain };

    for (size_t i = 0; i < 4; ++i)
    {
        if (smoothingEnabled)
            values[i].setTargetValue (targets[i]);
        else
            values[i].setImmediately (targets[i]);
    }

    rampsMayMove = true;
    displayChanged.store (true, std::memory_order_release);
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

void HVXSimpleCombFilter::copyFrom (const HVXSimpleCombFilter& source)
{
    if (&source == this)
        return;

    // The rate is fixed once the source is prepared; a new one sizes this delay line (on the
    // message thread, where allocating is fine) so the copy never indexes an empty line.
    if (! isPrepared || sampleRate != source.sampleRate)
        prepare (source.sampleRate, source.blockSize);

    hvx::copyRelaxed (feedforward, source.feedforward);

    const float sourceDelays[] = { source.delayLeft.load (std::memory_order_relaxed),
                                   source.delayRight.load (std::memory_order_relaxed) };

    // An unprepared source has no delays yet; the copy keeps its prepared frequencies then.
    if (sourceDelays[0] > 0.0f && sourceDelays[1] > 0.0f)
    {
        values[0].setImmediately (sampleRate / sourceDelays[0]);
        values[1].setImmediately (sampleRate / sourceDelays[1]);
        delayLeft.store (sourceDelays[0], std::memory_order_relaxed);
        delayRight.store (sourceDelays[1], std::memory_order_relaxed);
    }

    const float feedback = source.lastFeedback.load (std::memory_order_relaxed);
    const float gain = source.lastGain.load (std::memory_order_relaxed);
    values[2].setImmediately (feedback);
    values[3].setImmediately (gain);
    lastFeedback.store (feedback, std::memory_order_relaxed);
    lastGain.store (gain, std::memory_order_relaxed);
    rampsMayMove = true;
}

void HVXSimpleCombFilter::clearDelayLine() noexcept
{
    // A line that holds no signal is not written again. The samples are written through pointers
    // taken when the line was sized, so the buffer's own "is clear" flag cannot tell.
    if (! lineMayHoldSignal)
        return;

    for (int channel = 0; channel < delayLine.getNumChannels(); ++channel)
        juce::FloatVectorOperations::clear (delayLine.getWritePointer (channel), delayLine.getNumSamples());

    lineMayHoldSignal = false;
}
