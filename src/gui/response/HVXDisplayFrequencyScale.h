#pragma once

// The horizontal axis that the response display, its curve, its cutoff/resonance pad and the
// crossover handle share: a position u from 0 (left edge) to 1 (right edge) stands for
//     f(u) = 6 + 21994 (1000^u - 1) / 999 Hz,
// so 6 Hz at the left and 22000 Hz at the right, close to logarithmic above a few hundred hertz but
// with room left for the lowest octaves, which a plain log axis from 6 Hz would stretch.
class HVXDisplayFrequencyScale
{
public:
    static constexpr float lowestFrequency = 6.0f;
    static constexpr float highestFrequency = 22000.0f;
    static constexpr float frequencySpan = 21994.0f;
    static constexpr float curveBase = 1000.0f;

    // f(u) in single precision, with u at or below 0 giving exactly 6 Hz and at or above 1 exactly
    // 22000 Hz (a position that is not a number gives 6 Hz).
    static float positionToFrequency (float position) noexcept;

    // The inverse, u(f) = log10 ((f - 6) / 21994 * 999 + 1) / 3; frequencies below 6 Hz (and a
    // frequency that is not a number) give 0 and an infinite one 1, so no non-finite position
    // reaches a caller.
    static float frequencyToPosition (float frequency) noexcept;

    // The two halves of f(u): the share of the span above 6 Hz at u, s(u) = (1000^u - 1) / 999
    // (0 at or below the left edge and for a position that is not a number, 1 at or beyond the
    // right), and the frequency of a share, 6 + 21994 s. The response curve spaces its points by
    // the share.
    static float positionToSpanShare (float position) noexcept;
    static float spanShareToFrequency (float share) noexcept;

private:
    HVXDisplayFrequencyScale() = delete;
};

static_assert (HVXDisplayFrequencyScale::lowestFrequency + HVXDisplayFrequencyScale::frequencySpan
               == HVXDisplayFrequencyScale::highestFrequency);
