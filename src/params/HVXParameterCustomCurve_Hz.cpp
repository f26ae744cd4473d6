/*
 * Bends a 0..1 position into a range along an exponential curve, and back again. The two static
 * conversions hold the maths and mirror each other branch for branch, so a change to one needs its
 * inverse in the other; createRange hands both to JUCE as closures.
 */
#include "params/HVXParameterCustomCurve_Hz.h"

#include <cmath>

HVXParameterCustomCurve_Hz::HVXParameterCustomCurve_Hz (float decadesToUse)
    : decades (decadesToUse)
{
}

HVXParameterCustomCurve_Hz::RemapFunction HVXParameterCustomCurve_Hz::from0to1() const
{
    // Captures a copy of the decades, not this, so the function stays valid after the curve object
    // is gone.
    return [decadesCopy = decades] (double start, double end, double proportion) {
        return convertFrom0to1 (decadesCopy, start, end, proportion);
    };
}

HVXParameterCustomCurve_Hz::RemapFunction HVXParameterCustomCurve_Hz::to0to1() const
{
    return [decadesCopy = decades] (double start, double end, double value) {
        return convertTo0to1 (decadesCopy, start, end, value);
    };
}

juce::NormalisableRange<double> HVXParameterCustomCurve_Hz::createRange (double start, double end) const
{
    return { start, end, from0to1(), to0to1() };
}

double HVXParameterCustomCurve_Hz::convertFrom0to1 (float decades, double startIn, double endIn, double proportion)
{
    const auto start = (float) startIn;
    const auto end = (float) endIn;
    const auto x = (float) proportion;
    const auto base = std::pow (10.0f, decades);

    // The steps have equal ratios only when end / start equals base, as with 20..20000 and base
    // 1000.
    if (start >= 0.0f)
        return start + (end - start) * (std::pow (base, x) - 1.0f) / (base - 1.0f);

    if (end > 0.0f)
    {
        if (x > 0.5f)
            return end * (std::pow (base, 2.0f * x - 1.0f) - 1.0f) / (base - 1.0f);

        // Position 0.5 lands here and gives exactly 0, as base^0 - 1 vanishes.
        return start * (std::pow (base, 1.0f - 2.0f * x) - 1.0f) / (base - 1.0f);
    }

    return 0.0;
}

double HVXParameterCustomCurve_Hz::convertTo0to1 (float decades, double startIn, double endIn, double valueIn)
{
    const auto start = (float) startIn;
    const auto end = (float) endIn;
    const auto v = (float) valueIn;
    const auto base = std::pow (10.0f, decades);

    if (start >= 0.0f)
        return std::log10 ((v - start) / (end - start) * (base - 1.0f) + 1.0f) / decades;

    if (end > 0.0f)
    {
        if (v >= 0.0f)
            return 0.5f + 0.5f * std::log10 (v / end * (base - 1.0f) + 1.0f) / decades;

        // Both v and start are negative, so their ratio is positive and the logarithm stays
        // defined; v = start gives 0.
        return 0.5f - 0.5f * std::log10 (v / start * (base - 1.0f) + 1.0f) / decades;
    }

    return 0.0;
}
