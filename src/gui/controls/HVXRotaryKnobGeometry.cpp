/*
 * Turns a slider's value into a proportion and then an angle, and builds the circles, arcs and
 * radial lines that the knob layers draw from such angles.
 */
#include "gui/controls/HVXRotaryKnobGeometry.h"

namespace HVXRotaryKnobGeometry
{
float proportionOf (juce::Slider& knob)
{
    // The limit keeps a value outside the slider's range from giving a proportion below 0 or above
    // 1.
    return (float) juce::jlimit (0.0, 1.0, knob.valueToProportionOfLength (knob.getValue()));
}

float angleOf (const juce::Slider& knob, float proportion)
{
    const auto sweep = knob.getRotaryParameters();
    const auto angle = sweep.startAngleRadians + proportion * (sweep.endAngleRadians - sweep.startAngleRadians);
    // Callers may pass proportions outside 0..1: 1.2 gives the end angle and -0.1 the start angle.
    return juce::jlimit (sweep.startAngleRadians, sweep.endAngleRadians, angle);
}

juce::Point<float> pointAt (juce::Point<float> centre, float radius, float angle)
{
    return centre.getPointOnCircumference (radius, angle);
}

juce::Path circle (juce::Point<float> centre, float diameter)
{
    juce::Path path;
    path.addEllipse (centre.x - diameter / 2.0f, centre.y - diameter / 2.0f, diameter, diameter);
    return path;
}

juce::Path arc (juce::Point<float> centre, float radius, float fromAngle, float toAngle)
{
    juce::Path path;
    path.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, fromAngle, toAngle, true);
    return path;
}

void strokeRadialLine (juce::Graphics& g, juce::Point<float> centre, float angle, float fromRadius, float toRadius,
                       float width, juce::PathStrokeType::EndCapStyle ends)
{
    juce::Path line;
    // Either radius may be the larger; the gear's pointer runs inwards, from 10 to 6.
    line.startNewSubPath (pointAt (centre, fromRadius, angle));
    line.lineTo (pointAt (centre, toRadius, angle));
    g.strokePath (line, juce::PathStrokeType (width, juce::PathStrokeType::mitered, ends));
}
} // namespace HVXRotaryKnobGeometry
