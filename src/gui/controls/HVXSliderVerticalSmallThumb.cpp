/*
 * Draws a band of height 6 centred on the value and a core of height 2 over its middle.
 */
#include "gui/controls/HVXSliderVerticalSmallThumb.h"

#include "gui/controls/HVXSliderVerticalSmallTrack.h"
#include "gui/foundation/HVXPalette.h"

namespace
{
constexpr float bandHeight = 6.0f;
constexpr float coreHeight = 2.0f;
} // namespace

void HVXSliderVerticalSmallThumb::paint (juce::Graphics& g)
{
    const auto v = verticalValuePosition();
    juce::Graphics::ScopedSaveState saved (g);
    // Near the ends of the travel the band can reach past the track, so it is cut to the track's
    // rounded shape.
    g.reduceClipRegion (roundedTrack (HVXSliderVerticalSmallTrack::cornerSize));

    g.setColour (HVXPalette::grey4);
    g.fillRect (trackArea.withY (v - bandHeight / 2.0f).withHeight (bandHeight));
    g.setColour (HVXPalette::grey5);
    g.fillRect (trackArea.withY (v - coreHeight / 2.0f).withHeight (coreHeight));
}
