#pragma once

#include "dsp/HVXDSPBase.h"
#include "dsp/HVXEnvelopeFollower.h"
#include "dsp/HVXFilterConstants.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <limits>

/** The last stage of the filter node's chain; keeps the output below full scale.

    Mode 0 passes the signal untouched. Modes 1 and 2 raise the signal by 0.5 dB, run it through a
    dynamics stage (a level detector per channel and a gain computer), saturate it with a rational
    soft clip that never exceeds +-1, and lower it by 0.5 dB again, so the output never exceeds
    -0.5 dBFS. Mode 1 is a near brick-wall limiter at 0 dB with a plain soft clip; mode 2 a gentle
    4:1 compressor above +12 dB with a wide knee, followed by a stronger saturation curve.
*/
class HVXSoftClipLimiter : public HVXDSPBase<0>
{
public:
    enum class GainComputerType
    {
        Compressor = 0,
        Limiter = 1,
        UpwardCompressor = 2,
        Expander = 3,
        UpwardExpander = 4
    };

    static constexpr float inputTrim = 1.0592537f;  // +0.5 dB
    static constexpr float outputTrim = 0.9440609f; // -0.5 dB
    static constexpr float levelFloorDecibels = -100.0f;

    // The most an upward gain computer may raise a level, in dB.
    static constexpr float maximumBoostDecibels = 6.0f;

    // Mode 2's saturation polynomial: the coefficients of x^2 and x^4 in x (1 + a x^2 + b x^4).
    static constexpr float preShapeSquareCoefficient = 0.31755f;
    static constexpr float preShapeFourthPowerCoefficient = 0.2033f;

    // Where the rational tanh of softClip reaches +-1 and is held.
    static constexpr float softClipSaturationInput = 3.0f;

    /** The base's part; the detectors take the sample rate and return to their reset level. */
    void prepare (float newSampleRate, float newBlockSize) override;

    /** Stores the mode and, for modes 1 and 2, sets the detectors and the gain computer for it.
        Detector coefficients are recomputed only when a time changes. */
    void configureForMode (int newMode) noexcept;

    /** Processes one stereo block in place; mode 0 (or any mode other than 1 and 2) returns at once. */
    void processBlock (float* left, float* right, int numSamples) noexcept;

    /** One stereo sample through the dynamics stage (detectors, gain computer, gains). */
    void processStereoSample (float& left, float& right) noexcept
    {
        leftLevel = levelForEnvelope (leftDetector.envelopeFollowerStep (left));
        rightLevel = levelForEnvelope (rightDetector.envelopeFollowerStep (right));

        if (linked)
        {
            const auto level = std::max (leftLevel, rightLevel);
            leftGain = rightGain = gainForLevel (level);
        }
        else
        {
            leftGain = gainForLevel (leftLevel);
            rightGain = gainForLevel (rightLevel);
        }

        left *= leftGain;
        right *= rightGain;
    }

    /** The gain computer: the output level in dB for an input level in dB. */
    float computeOutputLevel (float inputLevel) const noexcept;

    /** Mode 2's saturation before the clip: x (1 + 0.31755 x^2 + 0.2033 x^4). */
    static float preShape (float x) noexcept
    {
        return ((x * x * preShapeFourthPowerCoefficient + preShapeSquareCoefficient) * x * x + 1.0f) * x;
    }

    /** A rational approximation of tanh, u (u^2 + 27) / (9 u^2 + 27), reaching +-1 at +-3 and held
        there beyond. The curve rises monotonically to 1, but rounding can lift single-precision
        results one step above it near u = 3, so the result is limited to +-1. */
    static float softClip (float u) noexcept
    {
        if (u > softClipSaturationInput)
            return 1.0f;

        if (u < -softClipSaturationInput)
            return -1.0f;

        const auto y = u * (u * u + 27.0f) / (9.0f * u * u + 27.0f);
        return std::clamp (y, -1.0f, 1.0f);
    }

    int mode = 2;
    HVXEnvelopeFollower leftDetector { -2.0f };
    HVXEnvelopeFollower rightDetector { -2.0f };
    GainComputerType gainComputerType = GainComputerType::Compressor;
    bool linked = false;
    float threshold = 0.0f;
    float ratio = 1.0f;
    float kneeHalfWidth = 0.0f;
    float kneeLow = 0.0f;
    float kneeHigh = 0.0f;
    float maxBoost = maximumBoostDecibels;
    float kneeFactor = 0.0f;
    float leftLevel = 0.0f;
    float rightLevel = 0.0f;
    float leftGain = 1.0f;
    float rightGain = 1.0f;

private:
    // Per-sample gains of the block being processed, sized by prepare.
    juce::AudioBuffer<float> scratch { 2, 0 };

    // The detector level in dB; the floor keeps silence and tiny signals away from -infinity.
    static float levelForEnvelope (float envelope) noexcept
    {
        if (envelope <= 0.0f)
            return levelFloorDecibels;

        return std::max (HVXFilterConstants::decibelsPerDecade * std::log10 (envelope), levelFloorDecibels);
    }

    float gainForLevel (float level) const noexcept
    {
        const auto change = computeOutputLevel (level) - level;

        // Levels the gain computer leaves alone (most of them) need no power: 10^0 is exactly 1.
        return change == 0.0f ? 1.0f : std::pow (HVXFilterConstants::decadeFactor, change * HVXFilterConstants::decadesPerDecibel);
    }

    template <bool preShaping>
    static float clipStage (float x) noexcept
    {
        if constexpr (preShaping)
            return softClip (preShape (x));
        else
            return softClip (x);
    }

    void configureDetectors (float attackSeconds, float releaseSeconds) noexcept;

    // The envelope below which the gain computer's answer is the level itself (0 when it has no
    // such range), cached for the knee it was computed for.
    float belowKneeEnvelope() const noexcept;
    mutable float kneeLowOfEnvelope = std::numeric_limits<float>::quiet_NaN();
    mutable float kneeEnvelope = 0.0f;

    template <bool preShaping>
    void processChunk (float* left, float* right, int numSamples) noexcept;
};
