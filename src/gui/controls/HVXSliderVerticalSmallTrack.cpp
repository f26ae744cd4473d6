/*
 * Fills the rounded track first and renders the shadow afterwards, so that the shadow lies over
 * the fill.
 */
#include "gui/controls/HVXSliderVerticalSmallTrack.h"

#include "gui/foundation/HVXPalette.h"

void HVXSliderVerticalSmallTrack::paint (juce::Graphics& g)
{
    const auto track = roundedTrack (cornerSize);
    g.setColour (HVXPalette::grey5);
    fillIfVisible (g, track);
    shadowRenderer.setStyle (shadowStyle);
    shadowRenderer.render (g, getLocalBounds(), track);
}
