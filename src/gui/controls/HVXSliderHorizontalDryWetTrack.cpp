/*
 * Draws the caption in a 26-pixel column at the layer's left edge, then the track's fill and last
 * the shadow, which has to follow the fill to show on top of it.
 */
#include "gui/controls/HVXSliderHorizontalDryWetTrack.h"

#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"

void HVXSliderHorizontalDryWetTrack::paint (juce::Graphics& g)
{
    g.setFont (HVXFonts::text10());
    g.setColour (HVXPalette::grey2);
    g.drawText ("Dry", juce::Rectangle<int> (0, 0, textWidth, getHeight()), juce::Justification::centredLeft, true);

    const auto track = roundedTrack (cornerSize);
    g.setColour (HVXPalette::grey5);
    fillIfVisible (g, track);
    shadowRenderer.setStyle (shadowStyle);
    shadowRenderer.render (g, getLocalBounds(), track);
}
