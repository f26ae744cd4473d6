#pragma once

#include <algorithm>
#include <cmath>

/** A level detector with separate attack and release behaviour.

    Each step turns one sample's magnitude into the next value of an envelope. The coefficients
    follow the law exp (k / n) for a time of n samples, where k is the time-constant numerator:
    with k = -1 a step reaches 63 % in n samples, with k = -2 it reaches 86 %.

    This is a plain record: its owners (the soft-clip limiter and the block envelope follower)
    read and set its fields directly. Times go through setAttackSamples and setReleaseSamples so
    that the exponentials are evaluated only when a time actually changes.
*/
struct HVXEnvelopeFollower
{
    enum class DetectorType
    {
        Branching = 0,       // one pole, attack coefficient while the input rises, release while it falls
        BranchingSummed = 1, // as Branching, with the attack time added to the release time
        Decoupled = 2,       // release-held peak, then attack smoothing of that peak
        SmoothDecoupled = 3  // as Decoupled, with a smoothed (not instant) peak release
    };

    explicit HVXEnvelopeFollower (float timeConstantNumeratorToUse = -1.0f) noexcept
        : timeConstantNumerator (timeConstantNumeratorToUse)
    {
    }

    /** Runs one detector step on |sample| and returns the new envelope. */
    float envelopeFollowerStep (float sample) noexcept;

    /** Sets the attack time in samples; recomputes the coefficient only when the time changed. */
    void setAttackSamples (float numSamples) noexcept;

    /** Sets the release time in samples; recomputes the coefficient only when the time changed. */
    void setReleaseSamples (float numSamples) noexcept;

    /** Changes the detector type; the release coefficient follows when the change moves the
        detector into or out of BranchingSummed, whose release time includes the attack time. */
    void setDetectorType (DetectorType newType) noexcept;

    /** Returns the envelope and the peak to the reset level. */
    void reset() noexcept;

    /** Pulls small levels quadratically to zero so that a decaying detector never lingers in
        denormal numbers: below the smallest normal float the value becomes 0, at or below 1.6e-5
        it is scaled by its own distance from zero over 1.6e-5, and larger values stay. */
    static float guardDenormal (float value) noexcept;

    /** The coefficient of the law exp (k / n); 0 for a time of 0 samples or less, or one that is
        not a number. */
    float coefficientForSamples (float numSamples) const noexcept;

    float timeConstantNumerator = -1.0f;
    float envelope = 0.0f;
    float resetLevel = 0.0f;
    float peak = 0.0f;
    DetectorType detectorType = DetectorType::SmoothDecoupled;
    float attackCoefficient = 0.0f;
    float releaseCoefficient = 0.0f;
    float lastAttackSamples = -1.0f;
    float lastReleaseSamples = -1.0f;
    float sampleRate = 0.0f;

private:
    static constexpr float smallestNormal = 1.1754944e-38f;
    static constexpr float guardCeiling = 1.6e-5f;
    static constexpr float guardScale = 0.99999988f;

    void updateReleaseCoefficient() noexcept;
};

// Inline: the limiter runs two of these per sample, and the two chains interleave only when the
// compiler sees them whole.
inline float HVXEnvelopeFollower::envelopeFollowerStep (float sample) noexcept
{
    // A non-finite sample carries no usable level; letting it in would leave the envelope NaN for
    // good (every later step mixes the old envelope in), so it counts as silence.
    const auto x = std::isfinite (sample) ? std::abs (sample) : 0.0f;

    // A type outside the list (only a cast from an integer makes one) leaves the envelope as it is.
    switch (detectorType)
    {
        case DetectorType::Branching:
        case DetectorType::BranchingSummed:
        {
            const auto c = x > envelope ? attackCoefficient : releaseCoefficient;
            envelope = (envelope - x) * c + x;
            break;
        }

        case DetectorType::Decoupled:
            peak = guardDenormal (std::max (releaseCoefficient * peak, x));
            envelope = attackCoefficient * envelope + (1.0f - attackCoefficient) * peak;
            break;

        case DetectorType::SmoothDecoupled:
            peak = guardDenormal (std::max (releaseCoefficient * peak + (1.0f - releaseCoefficient) * x, x));
            envelope = attackCoefficient * envelope + (1.0f - attackCoefficient) * peak;
            break;
    }

    envelope = guardDenormal (envelope);
    return envelope;
}

inline float HVXEnvelopeFollower::guardDenormal (float value) noexcept
{
    if (value < smallestNormal)
        return 0.0f;

    if (value <= guardCeiling)
        return value * ((value - smallestNormal) * guardScale / guardCeiling);

    return value;
}
