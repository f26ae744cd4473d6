#include "dsp/HVXEnvelopeFollower.h"

#include <cmath>
#include <limits>

void HVXEnvelopeFollower::setAttackSamples (float numSamples) noexcept
{
    // Exact comparison on purpose: NaN never equals itself, so it always counts as a change.
    if (numSamples == lastAttackSamples)
        return;

    lastAttackSamples = numSamples;
    attackCoefficient = coefficientForSamples (numSamples);

    if (detectorType == DetectorType::BranchingSummed && lastReleaseSamples != -1.0f)
        updateReleaseCoefficient();
}

void HVXEnvelopeFollower::setReleaseSamples (float numSamples) noexcept
{
    if (numSamples == lastReleaseSamples)
        return;

    lastReleaseSamples = numSamples;
    updateReleaseCoefficient();
}

void HVXEnvelopeFollower::setDetectorType (DetectorType newType) noexcept
{
    const auto wasSummed = detectorType == DetectorType::BranchingSummed;
    detectorType = newType;

    if (wasSummed != (newType == DetectorType::BranchingSummed) && lastReleaseSamples != -1.0f)
        updateReleaseCoefficient();
}

void HVXEnvelopeFollower::reset() noexcept
{
    envelope = resetLevel;
    peak = resetLevel;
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

    if (detectorType == DetectorType::BranchingSummed && lastAttackSamples > 0.0f)
        releaseSamples += lastAttackSamples;

    releaseCoefficient = coefficientForSamples (releaseSamples);
}
