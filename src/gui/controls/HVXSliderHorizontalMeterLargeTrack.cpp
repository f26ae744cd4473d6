/*
 * Paints two flat bars at the top and bottom edges of the track area and owns a level meter as its
 * child, which paints over them because children are drawn after their parent.
 */
#include "gui/controls/HVXSliderHorizontalMeterLargeTrack.h"

#include "gui/controls/HVXParameterKnob.h"
#include "gui/foundation/HVXPalette.h"

HVXSliderHorizontalMeterLargeTrack::HVXSliderHorizontalMeterLargeTrack (HVXParameterKnob& owner, juce::Rectangle<float> area,
                                                                        juce::Rectangle<float> left, juce::Rectangle<float> right)
    : HVXSliderLayerBase (owner, area),
      leftBar (left),
      rightBar (right),
      meterBarColour (HVXPalette::grey8)
{
    // The meter gets this layer while this constructor is still running, so its own constructor
    // may store the reference but must not use the layer.
    meter = std::make_unique<HVXSliderMeter> (owner.processor, *this, left, right);
    addAndMakeVisible (*meter);
}

HVXSliderHorizontalMeterLargeTrack::~HVXSliderHorizontalMeterLargeTrack() = default;

void HVXSliderHorizontalMeterLargeTrack::resized()
{
    meter->setBounds (getLocalBounds());
}

void HVXSliderHorizontalMeterLargeTrack::paint (juce::Graphics& g)
{
    // Whole pixels, cut toward zero.
    const auto x = (int) trackArea.getX();
    const auto y = (int) trackArea.getY();
    const auto w = (int) trackArea.getWidth();
    const auto h = (int) trackArea.getHeight();
    const auto bar = (int) barHeight;
    g.setColour (meterBarColour);
    g.fillRect (x, y, w, bar);
    g.fillRect (x, y + h - bar, w, bar);
}
