/*
 * Lays the shadow down first and the fill over it, with a local renderer that carries nothing from
 * one paint to the next.
 */
#include "gui/controls/HVXSliderHorizontalLargeTrack.h"

#include "gui/foundation/HVXPalette.h"

void HVXSliderHorizontalLargeTrack::paint (juce::Graphics& g)
{
    const auto track = roundedTrack (cornerSize);

    HVXShadowRenderer freshRenderer;
    freshRenderer.setStyle (shadowStyle);
    freshRenderer.render (g, getLocalBounds(), track);

    g.setColour (HVXPalette::grey4);
    fillIfVisible (g, track);
}
