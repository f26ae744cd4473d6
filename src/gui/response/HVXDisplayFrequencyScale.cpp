#include "gui/response/HVXDisplayFrequencyScale.h"

#include <cmath>

float HVXDisplayFrequencyScale::positionToFrequency (float position) noexcept
{
    if (! (position > 0.0f))
        return lowestFrequency;

    if (position >= 1.0f)
        return highestFrequency;

    return (std::pow (curveBase, position) - 1.0f) / (curveBase - 1.0f) * frequencySpan + lowestFrequency;
}

float HVXDisplayFrequencyScale::frequencyToPosition (float frequency) noexcept
{
    if (! (frequency > lowestFrequency))
        return 0.0f;

    if (std::isinf (frequency))
        return 1.0f;

    return std::log10 ((frequency - lowestFrequency) / frequencySpan * (curveBase - 1.0f) + 1.0f) / 3.0f;
}
