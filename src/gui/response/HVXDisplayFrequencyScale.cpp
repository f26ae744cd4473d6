/*
 * Converts between axis positions and frequencies, going through a share of the span on the way to
 * a frequency and straight back by logarithm.
 */
#include "gui/response/HVXDisplayFrequencyScale.h"

#include <cmath>

float HVXDisplayFrequencyScale::positionToFrequency (float position) noexcept
{
    return spanShareToFrequency (positionToSpanShare (position));
}

float HVXDisplayFrequencyScale::frequencyToPosition (float frequency) noexcept
{
    // Negated because a comparison with NaN is false, which sends NaN here too.
    if (! (frequency > lowestFrequency))
        return 0.0f;

    if (std::isinf (frequency))
        return 1.0f;

    return std::log10 ((frequency - lowestFrequency) / frequencySpan * (curveBase - 1.0f) + 1.0f) / 3.0f;
}

float HVXDisplayFrequencyScale::positionToSpanShare (float position) noexcept
{
    if (! (position > 0.0f))
        return 0.0f;

    if (position >= 1.0f)
        return 1.0f;

    // Position 0.5 gives about 0.0307, hence about 680 Hz.
    return (std::pow (curveBase, position) - 1.0f) / (curveBase - 1.0f);
}

float HVXDisplayFrequencyScale::spanShareToFrequency (float share) noexcept
{
    return share * frequencySpan + lowestFrequency;
}
