/*
 * Marks the value with a band 6 wide and a core 2 wide over the track's height. The track-shaped
 * clip trims them at the ends: at proportion 0 the band's left half falls outside and is cut.
 */
#include "gui/controls/HVXSliderHorizontalTinyThumb.h"

#include "gui/controls/HVXSliderHorizontalTinyTrack.h"
#include "gui/foundation/HVXPalette.h"

namespace
{
constexpr float bandWidth = 6.0f;
constexpr float coreWidth = 2.0f;
} // namespace

void HVXSliderHorizontalTinyThumb::paint (juce::Graphics& g)
{
    const auto v = horizontalValuePosition();
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (roundedTrack (HVXSliderHorizontalTinyTrack::cornerSize));

    g.setColour (HVXPalette::grey5);
    g.fillRect (trackArea.withX (v - bandWidth / 2.0f).withWidth (bandWidth));
    g.setColour (HVXPalette::grey4);
    g.fillRect (trackArea.withX (v - coreWidth / 2.0f).withWidth (coreWidth));
}
