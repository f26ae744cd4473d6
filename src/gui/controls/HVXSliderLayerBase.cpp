/*
 * Turns the knob's value into a place on trackArea and offers the rounded shapes that slider
 * layers paint. Both position methods go through getProportion, so they share the knob's own
 * mapping from value to length.
 */
#include "gui/controls/HVXSliderLayerBase.h"

#include "gui/controls/HVXParameterKnob.h"

HVXSliderLayerBase::HVXSliderLayerBase (HVXParameterKnob& owner, juce::Rectangle<float> area)
    : HVXKnobLayerBase (owner),
      trackArea (area)
{
}

HVXSliderLayerBase::~HVXSliderLayerBase() = default;

float HVXSliderLayerBase::getProportion() const
{
    return (float) knob.valueToProportionOfLength (knob.getValue());
}

float HVXSliderLayerBase::horizontalValuePosition() const
{
    return getProportion() * trackArea.getWidth() + trackArea.getX();
}

float HVXSliderLayerBase::verticalValuePosition() const
{
    // Screen y grows downward, so the proportion is taken off the bottom: y 10, height 100 and
    // proportion 0.25 give 85.
    return trackArea.getY() + trackArea.getHeight() - getProportion() * trackArea.getHeight();
}

juce::Path HVXSliderLayerBase::roundedRectangle (juce::Rectangle<float> area, float cornerSize)
{
    juce::Path path;
    path.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), cornerSize, cornerSize,
                              true, true, true, true);
    return path;
}

juce::Path HVXSliderLayerBase::roundedTrack (float cornerSize) const
{
    return roundedRectangle (trackArea, cornerSize);
}

void HVXSliderLayerBase::fillIfVisible (juce::Graphics& g, const juce::Path& path)
{
    if (! path.isEmpty() && ! g.getClipBounds().isEmpty())
        g.fillPath (path);
}
