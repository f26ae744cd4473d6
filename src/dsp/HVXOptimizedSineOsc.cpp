/*
 * Folds an out-of-range phase position into one cycle: -0.25 gives 0.75.
 */
#include "dsp/HVXOptimizedSineOsc.h"

#include <cmath>

float HVXOptimizedSineOsc::wrapPosition (float position) noexcept
{
    if (! std::isfinite (position))
        return 0.0f;

    return position - std::floor (position);
}
