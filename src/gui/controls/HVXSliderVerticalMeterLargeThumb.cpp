/*
 * Draws the thumb as two tabs centred on the height of the value, one over the left part of the
 * track and one over the right.
 */
#include "gui/controls/HVXSliderVerticalMeterLargeThumb.h"

#include "gui/controls/HVXSliderMeterThumbTabs.h"

namespace
{
constexpr float rightTabOffset = 19.5f;
} // namespace

void HVXSliderVerticalMeterLargeThumb::paint (juce::Graphics& g)
{
    const auto v = verticalValuePosition();
    const juce::Rectangle<float> left (trackArea.getX() + 0.5f, v - tabWidth / 2.0f, tabLength, tabWidth);
    const juce::Rectangle<float> right (trackArea.getX() + rightTabOffset, v - tabWidth / 2.0f, tabLength, tabWidth);

    juce::Path leftTab, rightTab;
    // The four flags stand for top left, top right, bottom left and bottom right, so both tabs are
    // round on the outside and square on the inside.
    leftTab.addRoundedRectangle (left.getX(), left.getY(), left.getWidth(), left.getHeight(), tabCorner, tabCorner, true, false, true, false);
    rightTab.addRoundedRectangle (right.getX(), right.getY(), right.getWidth(), right.getHeight(), tabCorner, tabCorner,
                                  false, true, false, true);

    HVXSliderMeterThumbTabs::drawTab (g, leftTab, left.getTopLeft(), left.getTopRight(), false);
    HVXSliderMeterThumbTabs::drawTab (g, rightTab, right.getTopLeft(), right.getTopRight(), true);
}
