#include "dsp/HVXSimpleCombFilter.h"

#include "dsp/HVXCopyRelaxed.h"
#include "dsp/HVXFilterConstants.h"
#include "dsp/HVXLanes.h"

#include <cmath>

namespace
{
// Skew that puts the middle of the level range at one hundredth of its end, so the compensation
// stays small until the feedback gets close to 1.
const float positiveFeedbackSkew = std::log (0.5f) / std::log (0.01f);

// The delay line holds one eighth more than the longest delay.
constexpr float delayLineHeadroom = 1.125f;

// The comb frequency a prepared filter starts from: the top of the audible band, the shortest delay.
constexpr float preparedFrequency = 20000.0f;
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
    delayLength = (int) (sampleRate / lowestFrequency * delayLineHeadroom) + 1;
    delayLine.setSize (2, delayLength);
    lines[0] = delayLine.getWritePointer (0);
    lines[1] = delayLine.getWritePointer (1);
    delayLine.clear();
    lineMayHoldSignal = false;
    writeIndex = 0;
    lastWriteIndex = 0;

    values[0].setImmediately (preparedFrequency);
    values[1].setImmediately (preparedFrequency);
    values[2].setImmediately (0.0f);

    // No sample has run at the new rate: what the display reads is what the first one will use.
    delayLeft.store (sampleRate / preparedFrequency, std::memory_order_relaxed);
    delayRight.store (sampleRate / preparedFrequency, std::memory_order_relaxed);
    lastFeedback.store (0.0f, std::memory_order_relaxed);
    lastGain.store (values[3].getCurrentValue(), std::memory_order_relaxed);
    rampsMayMove = true;
}

void HVXSimpleCombFilter::setParameters (float frequencyLeft, float frequencyRight, float feedback,
                                         float compensationDb, bool isFeedforward)
{
    // Written so that a NaN frequency lands on the lowest frequency: a NaN delay would index the
    // delay line out of bounds.
    const auto clampFrequency = [this] (float frequency) {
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

    return std::pow (HVXFilterConstants::decadeFactor, (compensationDb > 0.0f ? level : -level) / HVXFilterConstants::decibelsPerDecade);
}

void HVXSimpleCombFilter::copyFrom (const HVXSimpleCombFilter& source)
{
    if (&source == this)
        return;

    // The rate is fixed once the source is prepared; a new one sizes this delay line (on the
    // message thread, where allocating is fine) so the copy never indexes an empty line.
    if (! isPrepared() || sampleRate != source.sampleRate)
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

void HVXSimpleCombFilter::prepareRun (Run& run, int numFrames) noexcept
{
    using FloatLanes = HVXLanes<float, 4>;
    using IntLanes = HVXLanes<int, 4>;
    constexpr int width = FloatLanes::size;
    static_assert (Run::maxLength % width == 0, "a run is a whole number of lane groups");

    run.numFrames = numFrames <= 0 ? 0 : juce::jmin (numFrames, (int) Run::maxLength);
    run.stepped = false;
    run.rampsMoved = false;

    if (run.numFrames == 0)
        return;

    const int n = run.numFrames;
    const int padded = (n + width - 1) / width * width;
    runIsFeedforward = feedforward.load (std::memory_order_relaxed);
    lineMayHoldSignal = true;

    alignas (16) float delaysLeft[Run::maxLength];
    alignas (16) float delaysRight[Run::maxLength];

    if (rampsMayMove)
    {
        // The steps processSample would take frame by frame, with the same arithmetic. A ramp with
        // more than one step left still moves after the run's first step, which the display hears of.
        for (const auto& value : values)
            run.rampsMoved = run.rampsMoved || value.getStepsLeft() > 1;

        alignas (16) float frequenciesLeft[Run::maxLength];
        alignas (16) float frequenciesRight[Run::maxLength];
        values[2].fillNextValues (run.feedback, n);
        values[3].fillNextValues (run.gain, n);
        values[0].fillNextValues (frequenciesLeft, n);
        values[1].fillNextValues (frequenciesRight, n);

        // The lanes beyond the run repeat its last frame, so that they hold ordinary numbers.
        for (int i = n; i < padded; ++i)
        {
            frequenciesLeft[i] = frequenciesLeft[n - 1];
            frequenciesRight[i] = frequenciesRight[n - 1];
        }

        const FloatLanes rate (sampleRate);

        for (int i = 0; i < padded; i += width)
        {
            (rate / FloatLanes::load (frequenciesLeft + i)).store (delaysLeft + i);
            (rate / FloatLanes::load (frequenciesRight + i)).store (delaysRight + i);
        }

        rampsMayMove = isAnyValueSmoothing();
        run.stepped = true;
        inUse = { run.feedback[n - 1], run.gain[n - 1], delaysLeft[n - 1], delaysRight[n - 1] };
    }
    else
    {
        // Resting ramps: what the last step computed holds for every frame.
        for (int i = 0; i < n; ++i)
        {
            run.feedback[i] = inUse.feedback;
            run.gain[i] = inUse.gain;
        }

        for (int i = 0; i < padded; ++i)
        {
            delaysLeft[i] = inUse.delayLeft;
            delaysRight[i] = inUse.delayRight;
        }
    }

    // The write position of each frame, and from it the read positions as readDelayed finds them.
    alignas (16) int writePositions[Run::maxLength];

    for (int i = 0, w = writeIndex; i < padded; ++i)
    {
        writePositions[i] = w;

        if (++w >= delayLength)
            w = 0;
    }

    const FloatLanes length ((float) delayLength);
    const IntLanes wrap (delayLength), one (1);

    const auto taps = [&] (const float* delays, float* fractions, int* firstTaps, int* nextTaps) {
        for (int i = 0; i < padded; i += width)
        {
            const auto position = length + IntLanes::load (writePositions + i).convertTo<float>() - FloatLanes::load (delays + i);
            auto index = position.convertTo<int>();
            (position - index.convertTo<float>()).store (fractions + i);
            index = ifGreaterOrEqual (index, wrap, index - wrap, index);
            auto next = index + one;
            next = ifGreaterOrEqual (next, wrap, next - wrap, next);
            index.store (firstTaps + i);
            next.store (nextTaps + i);
        }
    };

    taps (delaysLeft, run.fractionLeft, run.tapLeft, run.nextTapLeft);
    taps (delaysRight, run.fractionRight, run.tapRight, run.nextTapRight);
}

void HVXSimpleCombFilter::finishRun (const Run& run) noexcept
{
    if (! run.stepped)
        return;

    // The values of the run's last frame, then the flag that tells the display to read them.
    delayLeft.store (inUse.delayLeft, std::memory_order_relaxed);
    delayRight.store (inUse.delayRight, std::memory_order_relaxed);
    lastFeedback.store (inUse.feedback, std::memory_order_relaxed);
    lastGain.store (inUse.gain, std::memory_order_relaxed);

    if (run.rampsMoved)
        displayChanged.store (true, std::memory_order_release);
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
