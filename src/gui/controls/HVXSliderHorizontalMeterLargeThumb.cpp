/*
 * Centres two tabs 4 wide and 6 long on the value's x, at the top and bottom edges of the track
 * area, each rounded on its outer corners. Swapped gradients make both darker towards the outside.
 */
#include "gui/controls/HVXSliderHorizontalMeterLargeThumb.h"

#include "gui/controls/HVXSliderMeterThumbTabs.h"

void HVXSliderHorizontalMeterLargeThumb::paint (juce::Graphics& g)
{
    const auto v = horizontalValuePosition();
    // The half pixel leaves room for the outline: with the track at y 0 the tab spans 0.5 to 6.5.
    const juce::Rectangle<float> top (v - tabWidth / 2.0f, trackArea.getY() + 0.5f, tabWidth, tabLength);
    const juce::Rectangle<float> bottom (v - tabWidth / 2.0f, trackArea.getBottom() - tabLength - 0.5f, tabWidth, tabLength);

    juce::Path topTab, bottomTab;
    topTab.addRoundedRectangle (top.getX(), top.getY(), top.getWidth(), top.getHeight(), tabCorner, tabCorner, true, true, false, false);
    bottomTab.addRoundedRectangle (bottom.getX(), bottom.getY(), bottom.getWidth(), bottom.getHeight(), tabCorner, tabCorner,
                                   false, false, true, true);

    HVXSliderMeterThumbTabs::drawTab (g, topTab, top.getTopLeft(), top.getBottomRight(), false);
    HVXSliderMeterThumbTabs::drawTab (g, bottomTab, bottom.getTopLeft(), bottom.getBottomRight(), true);
}
