#include "dsp/HVXSoftClipLimiter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace
{
// The dynamics stage of one mode: detector times in seconds, the gain computer's levels in dB.
struct DynamicsVoicing
{
    float attackSeconds;
    float releaseSeconds;
    float threshold;
    float ratio;
    float kneeHalfWidth;
    float kneeLow;
    float kneeHigh;
};

// A ratio so high that the gain computer holds the level at the threshold: a brick wall. Its knee
// factor, 1 / ratio - 1, is kept as spelled.
constexpr float brickWallRatio = 10000000.0f;
constexpr float brickWallKneeFactor = -0.99999988f;
static_assert (1.0f / brickWallRatio - 1.0f == brickWallKneeFactor);

// Mode 1: a brick wall at 0 dB with a 12 dB knee.
constexpr DynamicsVoicing limiterVoicing { .attackSeconds = 0.1f,
                                           .releaseSeconds = 0.025f,
                                           .threshold = 0.0f,
                                           .ratio = brickWallRatio,
                                           .kneeHalfWidth = 6.0f,
                                           .kneeLow = -6.0f,
                                           .kneeHigh = 6.0f };

// Mode 2: 4:1 above +12 dB with a 24 dB knee (a Limiter gain computer raises the ratio to the
// brick wall).
constexpr DynamicsVoicing compressorVoicing { .attackSeconds = 0.2f,
                                              .releaseSeconds = 0.025f,
                                              .threshold = 12.0f,
                                              .ratio = 4.0f,
                                              .kneeHalfWidth = 12.0f,
                                              .kneeLow = 0.0f,
                                              .kneeHigh = 24.0f };

// The quadratic knee of the gain computer spans 2 W (W its half width) and divides by twice that
// span, four half widths.
constexpr float kneeDivisorInHalfWidths = 4.0f;

// How far below the knee, as a factor of the envelope, belowKneeEnvelope sets its bound: a margin
// well above the logarithm's rounding.
constexpr float belowKneeMargin = 0.99999f;
} // namespace

void HVXSoftClipLimiter::prepare (float newSampleRate, float newBlockSize)
{
    HVXDSPBase<0>::prepare (newSampleRate, newBlockSize);

    for (auto* detector : { &leftDetector, &rightDetector })
    {
        detector->sampleRate = newSampleRate;
        detector->reset();
    }

    scratch.setSize (2, juce::jmax (0, (int) newBlockSize), false, false, false);
}

void HVXSoftClipLimiter::configureForMode (int newMode) noexcept
{
    mode = newMode;

    if (mode == 1)
    {
        configureDetectors (limiterVoicing.attackSeconds, limiterVoicing.releaseSeconds);
        threshold = limiterVoicing.threshold;
        ratio = limiterVoicing.ratio;
        kneeHalfWidth = limiterVoicing.kneeHalfWidth;
        kneeLow = limiterVoicing.kneeLow;
        kneeHigh = limiterVoicing.kneeHigh;
        maxBoost = maximumBoostDecibels;
        kneeFactor = brickWallKneeFactor;
    }
    else if (mode == 2)
    {
        // The attack is slower than the release on purpose: the stage rides the level gently and
        // leaves fast peaks to the soft clip that follows.
        configureDetectors (compressorVoicing.attackSeconds, compressorVoicing.releaseSeconds);
        threshold = compressorVoicing.threshold;
        ratio = gainComputerType == GainComputerType::Limiter ? brickWallRatio : compressorVoicing.ratio;
        kneeHalfWidth = compressorVoicing.kneeHalfWidth;
        kneeLow = compressorVoicing.kneeLow;
        kneeHigh = compressorVoicing.kneeHigh;
        maxBoost = maximumBoostDecibels;
        kneeFactor = 1.0f / ratio - 1.0f;
    }
}

void HVXSoftClipLimiter::processBlock (float* left, float* right, int numSamples) noexcept
{
    if ((mode != 1 && mode != 2) || numSamples <= 0)
        return;

    juce::FloatVectorOperations::multiply (left, inputTrim, numSamples);
    juce::FloatVectorOperations::multiply (right, inputTrim, numSamples);

    // Blocks longer than the prepared size (or a limiter used before prepare) are worked through
    // in pieces that fit the scratch buffer; a missing buffer falls back to single samples.
    const auto chunkSize = juce::jmax (1, scratch.getNumSamples());

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const auto n = juce::jmin (chunkSize, numSamples - start);

        if (mode == 2)
            processChunk<true> (left + start, right + start, n);
        else
            processChunk<false> (left + start, right + start, n);
    }

    juce::FloatVectorOperations::multiply (left, outputTrim, numSamples);
    juce::FloatVectorOperations::multiply (right, outputTrim, numSamples);
}

template <bool preShaping>
void HVXSoftClipLimiter::processChunk (float* left, float* right, int numSamples) noexcept
{
    if (scratch.getNumSamples() < numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            processStereoSample (left[i], right[i]);
            left[i] = clipStage<preShaping> (left[i]);
            right[i] = clipStage<preShaping> (right[i]);
        }

        return;
    }

    // Every sample gets exactly the steps of processStereoSample and the clip, but in three
    // passes: only the detectors carry state from sample to sample, so the logarithms and powers
    // of the second pass and the clip of the third run without waiting on one another.
    auto* leftGains = scratch.getWritePointer (0);
    auto* rightGains = scratch.getWritePointer (1);

    for (int i = 0; i < numSamples; ++i)
    {
        leftGains[i] = leftDetector.envelopeFollowerStep (left[i]);
        rightGains[i] = rightDetector.envelopeFollowerStep (right[i]);
    }

    // The levels of the last sample are kept; the gains overwrite the envelopes they come from.
    const auto lastLeftLevel = levelForEnvelope (leftGains[numSamples - 1]);
    const auto lastRightLevel = levelForEnvelope (rightGains[numSamples - 1]);

    // A downward gain computer leaves every level below its knee alone (gain exactly 1), so an
    // envelope below the knee in linear terms needs no logarithm.
    const auto quietBelow = belowKneeEnvelope();

    for (int i = 0; i < numSamples; ++i)
    {
        const bool leftQuiet = leftGains[i] < quietBelow;
        const bool rightQuiet = rightGains[i] < quietBelow;

        if (linked)
        {
            leftGains[i] = rightGains[i] = leftQuiet && rightQuiet
                                               ? 1.0f
                                               : gainForLevel (std::max (levelForEnvelope (leftGains[i]), levelForEnvelope (rightGains[i])));
        }
        else
        {
            leftGains[i] = leftQuiet ? 1.0f : gainForLevel (levelForEnvelope (leftGains[i]));
            rightGains[i] = rightQuiet ? 1.0f : gainForLevel (levelForEnvelope (rightGains[i]));
        }
    }

    for (int i = 0; i < numSamples; ++i)
    {
        left[i] = clipStage<preShaping> (left[i] * leftGains[i]);
        right[i] = clipStage<preShaping> (right[i] * rightGains[i]);
    }

    leftLevel = lastLeftLevel;
    rightLevel = lastRightLevel;
    leftGain = leftGains[numSamples - 1];
    rightGain = rightGains[numSamples - 1];
}

float HVXSoftClipLimiter::belowKneeEnvelope() const noexcept
{
    if ((gainComputerType != GainComputerType::Compressor && gainComputerType != GainComputerType::Limiter) || ! (kneeLow <= kneeHigh))
        return 0.0f;

    // Recomputed only when the knee moves. A margin well above the logarithm's rounding keeps
    // every envelope below this bound strictly below the knee in dB.
    if (kneeLow != kneeLowOfEnvelope)
    {
        kneeLowOfEnvelope = kneeLow;
        kneeEnvelope = std::pow (HVXFilterConstants::decadeFactor, kneeLow * HVXFilterConstants::decadesPerDecibel) * belowKneeMargin;
    }

    return kneeEnvelope;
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
        case GainComputerType::Compressor:
            if (inKnee)
                return x + K * (x - T + W) * (x - T + W) / (kneeDivisorInHalfWidths * W);

            return x > kneeHigh ? T + (x - T) / R : x;

        case GainComputerType::Limiter:
            if (inKnee)
                return x + K * (x - T + W) * (x - T + W) / (kneeDivisorInHalfWidths * W);

            return x > kneeHigh ? T : x;

        case GainComputerType::UpwardCompressor:
        {
            float result;

            if (inKnee)
                result = x - K * (x - T - W) * (x - T - W) / (kneeDivisorInHalfWidths * W);
            else
                result = x < kneeLow ? T + (x - T) / R : x;

            return juce::jmin (x + maxBoost, result);
        }

        case GainComputerType::Expander:
            if (inKnee)
                return x + K * (x - T - W) * (x - T - W) / (kneeDivisorInHalfWidths * W / R);

            return x < T ? T + (x - T) * R : x;

        case GainComputerType::UpwardExpander:
        {
            float result;

            if (inKnee)
                result = x - K * (x - T + W) * (x - T + W) / (kneeDivisorInHalfWidths * W / R);
            else
                result = x > T ? T + (x - T) * R : x;

            return juce::jmin (x + maxBoost, result);
        }
    }

    // A type outside the list (only a cast from an integer makes one) leaves the level alone.
    return x;
}

void HVXSoftClipLimiter::configureDetectors (float attackSeconds, float releaseSeconds) noexcept
{
    for (auto* detector : { &leftDetector, &rightDetector })
    {
        detector->setDetectorType (HVXEnvelopeFollower::DetectorType::Branching);
        detector->setAttackSamples (attackSeconds * detector->sampleRate);
        detector->setReleaseSamples (releaseSeconds * detector->sampleRate);
    }
}
