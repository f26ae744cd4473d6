/*
 * Runs the mapping's conversions in double precision through its one range and narrows the results
 * to float; it also picks the floor for decibel text.
 */
#include "params/HVXParameterMapping.h"

#include <cmath>

float HVXParameterMapping::convertFrom0to1 (float normalisedValue) const
{
    return (float) normalisableRange.convertFrom0to1 ((double) normalisedValue);
}

float HVXParameterMapping::convertTo0to1 (float plainValue) const
{
    const auto proportion = (float) normalisableRange.convertTo0to1 ((double) plainValue);

    // A curve can answer "not a number" for values far below its range; those belong at 0.
    if (! (proportion > 0.0f))
        return 0.0f;

    return std::min (proportion, 1.0f);
}

float HVXParameterMapping::snapToLegalValue (float plainValue) const
{
    return (float) normalisableRange.snapToLegalValue ((double) plainValue);
}

HVXTextToValue_Decibel createDecibelConverterFunctor (const juce::NormalisableRange<double>& range)
{
    auto floorDecibels = -60.0f;

    // A range starting at -30.5 gets a floor of -30, while one starting at -12 keeps -60.
    if (range.start <= -24.0)
        floorDecibels = (float) std::trunc (range.start);

    return HVXTextToValue_Decibel (range, floorDecibels);
}
