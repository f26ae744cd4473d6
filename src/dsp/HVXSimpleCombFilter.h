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

    // What the frames of a run use, worked out ahead (prepareRun) so that the per-frame step is the
    // delay line's arithmetic alone: per frame the input gain and feedback, and per channel the
    // two taps of the interpolated read and the weight of the later one.
    struct Run
    {
        static constexpr int maxLength = 32;

        alignas (16) float gain[maxLength];
        alignas (16) float feedback[maxLength];
        alignas (16) float fractionLeft[maxLength];
        alignas (16) float fractionRight[maxLength];
        alignas (16) int tapLeft[maxLength];
        alignas (16) int nextTapLeft[maxLength];
        alignas (16) int tapRight[maxLength];
        alignas (16) int nextTapRight[maxLength];
        int numFrames = 0;

        // Whether a ramp still moved after one of the run's steps: the display then hears of it.
        bool rampsMoved = false;
        bool stepped = false;
    };

    // Steps the ramps for the next `numFrames` frames (at most Run::maxLength) as processSample
    // would, and works out each frame's read positions from the write position on. The frames must
    // then go through runFrame and storeAndAdvance in order, and finishRun after the last one.
    void prepareRun (Run& run, int numFrames) noexcept;

    // Frame `frame` of a prepared run, in place: `left` and `right` become the comb's output, and
    // `toLineLeft` and `toLineRight` the pair that processSample would leave at the write position
    // (the output times the feedback, or the scaled input in feed-forward form). A loop filter may
    // filter that pair before storeAndAdvance stores it, once.
    forcedinline void runFrame (const Run& run, int frame, float& left, float& right, float& toLineLeft,
                                float& toLineRight) const noexcept
    {
        const float c = run.feedback[frame];
        const float g = run.gain[frame];
        const float* const lineLeft = lines[0];
        const float* const lineRight = lines[1];

        const float inLeft = left * g;
        const float inRight = right * g;

        // The taps never reach the write position (the delay is at least two samples), so reading
        // before the write gives what processSample reads after its first write there.
        const float fl = run.fractionLeft[frame];
        const float fr = run.fractionRight[frame];
        left = inLeft + ((1.0f - fl) * lineLeft[run.tapLeft[frame]] + fl * lineLeft[run.nextTapLeft[frame]]);
        right = inRight + ((1.0f - fr) * lineRight[run.tapRight[frame]] + fr * lineRight[run.nextTapRight[frame]]);

        if (runIsFeedforward)
        {
            toLineLeft = inLeft * c;
            toLineRight = inRight * c;
        }
        else
        {
            toLineLeft = left * c;
            toLineRight = right * c;
        }
    }

    // Stores the pair of the frame just run at the write position and moves on, as processSample ends.
    forcedinline void storeAndAdvance (float toLineLeft, float toLineRight) noexcept
    {
        lines[0][writeIndex] = toLineLeft;
        lines[1][writeIndex] = toLineRight;
        lastWriteIndex = writeIndex;

        if (++writeIndex >= delayLength)
            writeIndex = 0;
    }

    // Publishes, once for the run, what the display reads of the last frame.
    void finishRun (const Run& run) noexcept;

    // Silences the delay line without moving the write position or touching the ramps. A line
    // that holds no signal is not written again.
    void clearDelayLine() noexcept;

    // The input gain that setParameters derives from a compensation level and a feedback amount.
    static float compensationGain (juce::NormalisableRange<float>& range, float compensationDb, float feedback) noexcept;

    float getCurrentFeedback() const noexcept { return values[2].getCurrentValue(); }
    float getCurrentGain() const noexcept { return values[3].getCurrentValue(); }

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

    // The pair of samples the last frame wrote, which loop filters work on in place.
    float& lastWrittenLeft() noexcept { return lines[0][lastWriteIndex]; }
    float& lastWrittenRight() noexcept { return lines[1][lastWriteIndex]; }

private:
    // What the next sample uses: stepped from the ramps while they may move, kept while they rest.
    struct ValuesInUse
    {
        float feedback = 0.0f;
        float gain = 1.0f;
        float delayLeft = 0.0f;
        float delayRight = 0.0f;
    };

    ValuesInUse inUse;

    // Set by every change of the values (setParameters, prepare, copyFrom); cleared by the step
    // after which no ramp runs. The values are changed through those functions only.
    bool rampsMayMove = true;

    // The delay line's channels, taken once when it is sized.
    float* lines[2] { nullptr, nullptr };
    bool lineMayHoldSignal = false;

    // The form of the run in progress (the atomic read once per run).
    bool runIsFeedforward = false;

    inline float readDelayed (const float* line, float delay) const noexcept;
    inline void stepRamps() noexcept;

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

inline void HVXSimpleCombFilter::stepRamps() noexcept
{
    inUse.feedback = values[2].getNextValue();
    inUse.gain = values[3].getNextValue();
    inUse.delayLeft = sampleRate / values[0].getNextValue();
    inUse.delayRight = sampleRate / values[1].getNextValue();
    rampsMayMove = values[0].isSmoothing() || values[1].isSmoothing() || values[2].isSmoothing() || values[3].isSmoothing();

    delayLeft.store (inUse.delayLeft, std::memory_order_relaxed);
    delayRight.store (inUse.delayRight, std::memory_order_relaxed);
    lastFeedback.store (inUse.feedback, std::memory_order_relaxed);
    lastGain.store (inUse.gain, std::memory_order_relaxed);
}

inline void HVXSimpleCombFilter::processSample (float& left, float& right) noexcept
{
    // Resting ramps give their targets sample after sample, so what the last step computed (and
    // published) still holds.
    if (rampsMayMove)
        stepRamps();

    const float c = inUse.feedback;
    const float g = inUse.gain;
    float* const lineLeft = lines[0];
    float* const lineRight = lines[1];
    lineMayHoldSignal = true;

    left *= g;
    right *= g;

    // The input goes in first: in feed-forward form it is what the line keeps.
    lineLeft[writeIndex] = left * c;
    lineRight[writeIndex] = right * c;

    left += readDelayed (lineLeft, inUse.delayLeft);
    right += readDelayed (lineRight, inUse.delayRight);

    if (! feedforward.load (std::memory_order_relaxed))
    {
        lineLeft[writeIndex] = left * c;
        lineRight[writeIndex] = right * c;
    }

    lastWriteIndex = writeIndex;

    if (++writeIndex >= delayLength)
        writeIndex = 0;

    if (rampsMayMove)
        displayChanged.store (true, std::memory_order_release);
}
