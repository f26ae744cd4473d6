#include "dsp/HVXSoftClipLimiter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

void HVXSoftClipLimiter::prepare (float newSampleRate, float newBlockSize)
{
    HVXDSPBase<0>::prepare (newSampleRate, newBlockSize);

    for (auto* detector : { &leftDetector, &rightDetector })
    {
        detector->sampleRate = newSampleRate;
        detector->reset();
    }
}

void HVXSoftClipLimiter::configureForMode (int newMode) noexcept
{
    mode = newMode;

    if (mode == 1)
    {
        configureDetectors (0.1f, 0.025f);
        threshold = 0.0f;
        ratio = 10000000.0f;
        kneeHalfWidth = 6.0f;
        kneeLow = -6.0f;
        kneeHigh = 6.0f;
        maxBoost = 6.0f;
        kneeFactor = -0.99999988f;
    }
    else if (mode == 2)
    {
        // The attack is slower than the release on purpose: the stage rides the level gently and
        // leaves fast peaks to the soft clip that follows.
        configureDetectors (0.2f, 0.025f);
        threshold = 12.0f;
        ratio = gainComputerType == Limiter ? 10000000.0f : 4.0f;
        kneeHalfWidth = 12.0f;
        kneeLow = 0.0f;
        kneeHigh = 24.0f;
        maxBoost = 6.0f;
        kneeFactor = 1.0f / ratio - 1.0f;
    }
}

void HVXSoftClipLimiter::processBlock (float* left, float* right, int numSamples) noexcept
{
    if ((mode != 1 && mode != 2) || numSamples <= 0)
        return;

    juce::FloatVectorOperations::multiply (left, inputTrim, numSamples);
    juce::FloatVectorOperations::multiply (right, inputTrim, numSamples);

    if (mode == 2)
        processDynamicsAndClip<true> (left, right, numSamples);
    else
        processDynamicsAndClip<false> (left, right, numSamples);

    juce::FloatVectorOperations::multiply (left, outputTrim, numSamples);
    juce::FloatVectorOperations::multiply (right, outputTrim, numSamples);
}

template <bool preShaping>
void HVXSoftClipLimiter::processDynamicsAndClip (float* left, float* right, int numSamples) noexcept
{
    // The dynamics and the clip act sample by sample, so one pass gives the same samples as a
    // dynamics pass followed by a clip pass.
    for (int i = 0; i < numSamples; ++i)
    {
        processStereoSample (left[i], right[i]);

        if constexpr (preShaping)
        {
            left[i] = softClip (preShape (left[i]));
            right[i] = softClip (preShape (right[i]));
        }
        else
        {
            left[i] = softClip (left[i]);
            right[i] = softClip (right[i]);
        }
    }
}

float HVXSoftClipLimiter::computeOutputLevel (float x) const noexcept
{
    const auto T = threshold;
    const auto R = ratio;
    const auto W = kneeHalfWidth;
    const auto K = kneeFactor;
    const auto inKnee = W > 0.0f && kneeLow <= x && x <= kneeHigh;

    switch (gainComputerType)
    {
        case Compressor:
            if (inKnee)
                return x + K * (x - T + W) * (x - T + W) / (4.0f * W);

            return x > kneeHigh ? T + (x - T) / R : x;

        case Limiter:
            if (inKnee)
                return x + K * (x - T + W) * (x - T + W) / (4.0f * W);

            return x > kneeHigh ? T : x;

        case UpwardCompressor:
        {
            float result;

            if (inKnee)
                result = x - K * (x - T - W) * (x - T - W) / (4.0f * W);
            else
                result = x < kneeLow ? T + (x - T) / R : x;

            return juce::jmin (x + maxBoost, result);
        }

        case Expander:
            if (inKnee)
                return x + K * (x - T - W) * (x - T - W) / (4.0f * W / R);

            return x < T ? T + (x - T) * R : x;

        case UpwardExpander:
        {
            float result;

            if (inKnee)
                result = x - K * (x - T + W) * (x - T + W) / (4.0f * W / R);
            else
                result = x > T ? T + (x - T) * R : x;

            return juce::jmin (x + maxBoost, result);
        }

        default:
            return x;
    }
}

float HVXSoftClipLimiter::detectorLevel (HVXEnvelopeFollower& detector, float sample) noexcept
{
    const auto envelope = detector.envelopeFollowerStep (sample);

    // The floor keeps silence and tiny signals away from -infinity.
    if (envelope <= 0.0f)
        return levelFloorDecibels;

    return juce::jmax (20.0f * std::log10 (envelope), levelFloorDecibels);
}

float HVXSoftClipLimiter::gainForLevel (float level) const noexcept
{
    const auto change = computeOutputLevel (level) - level;

    // Levels the gain computer leaves alone (most of them) need no power: 10^0 is exactly 1.
    return change == 0.0f ? 1.0f : std::pow (10.0f, change * 0.05f);
}

void HVXSoftClipLimiter::configureDetectors (float attackSeconds, float releaseSeconds) noexcept
{
    for (auto* detector : { &leftDetector, &rightDetector })
    {
        detector->setDetectorType (HVXEnvelopeFollower::Branching);
        detector->setAttackSamples (attackSeconds * detector->sampleRate);
        detector->setReleaseSamples (releaseSeconds * detector->sampleRate);
    }
}
