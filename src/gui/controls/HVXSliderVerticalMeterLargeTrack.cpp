/*
 * Fills two flat bars and lays the level meter over them as a child, which JUCE paints after its
 * parent.
 */
#include "gui/controls/HVXSliderVerticalMeterLargeTrack.h"

#include "gui/controls/HVXParameterKnob.h"
#include "gui/foundation/HVXPalette.h"

HVXSliderVerticalMeterLargeTrack::HVXSliderVerticalMeterLargeTrack (HVXParameterKnob& owner, juce::Rectangle<float> area,
                                                                    juce::Rectangle<float> left, juce::Rectangle<float> right)
    : HVXSliderLayerBase (owner, area),
      leftBar (left),
      rightBar (right)
{
    meter = std::make_unique<HVXSliderMeter> (owner.processor, *this, left, right);
    addAndMakeVisible (*meter);
}

HVXSliderVerticalMeterLargeTrack::~HVXSliderVerticalMeterLargeTrack() = default;

void HVXSliderVerticalMeterLargeTrack::resized()
{
    // The meter got the bar rectangles in this component's coordinates, so it has to cover the
    // whole component for the two to line up.
    meter->setBounds (getLocalBounds());
}

void HVXSliderVerticalMeterLargeTrack::paint (juce::Graphics& g)
{
    g.setColour (HVXPalette::grey8);
    g.fillRect (leftBar);
    g.fillRect (rightBar);
}
