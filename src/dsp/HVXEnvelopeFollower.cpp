#include "dsp/HVXEnvelopeFollower.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float smallestNormal = 1.1754944e-38f;
constexpr float guardCeiling = 1.6e-5f;
constexpr float guardScale = 0.99999988f;
} // namespace

float HVXEnvelopeFollower::envelopeFollowerStep (float sample) noexcept
{
    // A non-finite sample carries no usable level; letting it in would leave the envelope NaN for
    // good (every later step mixes the old envelope in), so it counts as silence.
    const auto x = std::isfinite (sample) ? std::abs (sample) : 0.0f;

    switch (detectorType)
    {
        case Branching:
        case BranchingSummed:
        {
            const auto c = x > envelope ? attackCoefficient : releaseCoefficient;
            envelope = (envelope - x) * c + x;
            break;
        }

        case Decoupled:
            peak = guardDenormal (std::max (releaseCoefficient * peak, x));
            envelope = attackCoefficient * envelope + (1.0f - attackCoefficient) * peak;
            break;

        case SmoothDecoupled:
            peak = guardDenormal (std::max (releaseCoefficient * peak + (1.0f - releaseCoefficient) * x, x));
            envelope = attackCoefficient * envelope + (1.0f - attackCoefficient) * peak;
            break;

        default:
            break;
    }

    envelope = guardDenormal (envelope);
    return envelope;
}

void HVXEnvelopeFollower::setAttackSamples (float numSamples) noexcept
{
    // Exact comparison on purpose: NaN never equals itself, so it always counts as a change.
    if (numSamples == lastAttackSamples)
        return;

    lastAttackSamples = numSamples;
    attackCoefficient = coefficientForSamples (numSamples);

    if (detectorType == BranchingSummed && lastReleaseSamples != -1.0f)
        updateReleaseCoefficient();
}

void HVXEnvelopeFollower::setReleaseSamples (float numSamples) noexcept
{
    if (numSamples == lastReleaseSamples)
        return;

    lastReleaseSamples = numSamples;
    updateReleaseCoefficient();
}

void HVXEnvelopeFollower::setDetectorType (int newType) noexcept
{
    const auto wasSummed = detectorType == BranchingSummed;
    detectorType = newType;

    if (wasSummed != (newType == BranchingSummed) && lastReleaseSamples != -1.0f)
        updateReleaseCoefficient();
}

void HVXEnvelopeFollower::reset() noexcept
{
    envelope = resetLevel;
    peak = resetLevel;
}

float HVXEnvelopeFollower::guardDenormal (float value) noexcept
{
    if (value < smallestNormal)
        return 0.0f;

    if (value <= guardCeiling)
        return value * ((value - smallestNormal) * guardScale / guardCeiling);

    return value;
}

float HVXEnvelopeFollower::coefficientForSamples (float numSamples) const noexcept
{
    return numSamples > 0.0f ? std::exp (timeConstantNumerator / numSamples) : 0.0f;
}

void HVXEnvelopeFollower::updateReleaseCoefficient() noexcept
{
    // The summed variant releases over the attack and the release time together; an attack that
    // was never set adds nothing.
    auto releaseSamples = lastReleaseSamples;

    if (detectorType == BranchingSummed && lastAttackSamples > 0.0f)
        releaseSamples += lastAttackSamples;

    releaseCoefficient = coefficientForSamples (releaseSamples);
}
