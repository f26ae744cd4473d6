#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The geometry the rotary knob layers share. Angles are radians clockwise from twelve o'clock, as
// the knob's rotary parameters give them.
namespace HVXRotaryKnobGeometry
{
// The knob's present value as a proportion of its (skewed) range, 0..1.
float proportionOf (juce::Slider& knob);

// The angle of a proportion on the knob's sweep, held to the sweep's two ends.
float angleOf (const juce::Slider& knob, float proportion);

// The point at a radius and an angle about a centre.
juce::Point<float> pointAt (juce::Point<float> centre, float radius, float angle);

// A circle of the diameter about the centre.
juce::Path circle (juce::Point<float> centre, float diameter);

// An arc of a circle about the centre from one angle to another, as a new sub-path.
juce::Path arc (juce::Point<float> centre, float radius, float fromAngle, float toAngle);

// Strokes the radial line at the angle from one radius to another, with mitred joints.
void strokeRadialLine (juce::Graphics& g, juce::Point<float> centre, float angle, float fromRadius, float toRadius,
                       float width, juce::PathStrokeType::EndCapStyle ends);
} // namespace HVXRotaryKnobGeometry
