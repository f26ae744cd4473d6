/*
 * Draws the shadow, then the fill over it; the renderer is a member and lives on between paints.
 */
#include "gui/controls/HVXSliderHorizontalSmallTrack.h"

#include "gui/foundation/HVXPalette.h"

void HVXSliderHorizontalSmallTrack::paint (juce::Graphics& g)
{
    const auto track = roundedTrack (cornerSize);
    shadowRenderer.setStyle (shadowStyle);
    shadowRenderer.render (g, getLocalBounds(), track);
    g.setColour (HVXPalette::grey4);
    fillIfVisible (g, track);
}
