/*
 * Draws an upright bar 4 wide and 18 high, centred on the value's x and on the track's mid-height,
 * so it overhangs a thinner track equally above and below.
 */
#include "gui/controls/HVXSliderHorizontalDryWetThumb.h"

#include "gui/foundation/HVXPalette.h"

namespace
{
constexpr float barWidth = 4.0f;
constexpr float barHeight = 18.0f;
constexpr float cornerSize = 2.0f;
} // namespace

void HVXSliderHorizontalDryWetThumb::paint (juce::Graphics& g)
{
    const auto c = horizontalValuePosition();
    g.setColour (HVXPalette::grey1);
    fillIfVisible (g, roundedRectangle ({ c - barWidth / 2.0f, trackArea.getCentreY() - barHeight / 2.0f, barWidth, barHeight },
                                        cornerSize));
}
