#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The exponential frequency curve of the frequency mappings: equal knob travel gives equal
// frequency ratios. Over 20..20000 Hz with 3 decades it is f = 20 * 1000^x, so the middle of the
// knob is about 632 Hz. A range that spans zero is bipolar: the curve runs outward from 0 at the
// middle to each end. The curve computes in single precision and answers in double, as
// juce::NormalisableRange expects of its remap functions.
class HVXParameterCustomCurve_Hz
{
public:
    using RemapFunction = std::function<double (double rangeStart, double rangeEnd, double value)>;

    explicit HVXParameterCustomCurve_Hz (float decadesToUse = 3.0f);

    RemapFunction from0to1() const;
    RemapFunction to0to1() const;

    // A range from start to end driven by this curve (interval 0, skew 1, no snap function).
    juce::NormalisableRange<double> createRange (double start, double end) const;

    static double convertFrom0to1 (float decades, double start, double end, double proportion);
    static double convertTo0to1 (float decades, double start, double end, double value);

    float getDecades() const noexcept { return decades; }

private:
    float decades;
};
