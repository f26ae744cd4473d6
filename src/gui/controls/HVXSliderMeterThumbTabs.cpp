/*
 * Fills the tab and then outlines it, so the line lies over the fill's edge; being centred on the
 * path, it reaches half a pixel outside. Swapping the colours lets two opposite tabs mirror each
 * other.
 */
#include "gui/controls/HVXSliderMeterThumbTabs.h"

namespace HVXSliderMeterThumbTabs
{
void drawTab (juce::Graphics& g, const juce::Path& tab, juce::Point<float> from, juce::Point<float> to, bool swapColours)
{
    static const juce::Colour dark { 0xff616c80 };
    static const juce::Colour light { 0xff909cb3 };
    static const juce::Colour edge { 0xff2f353f };

    g.setGradientFill ({ swapColours ? light : dark, from, swapColours ? dark : light, to, false });
    g.fillPath (tab);
    g.setColour (edge);
    g.strokePath (tab, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace HVXSliderMeterThumbTabs
