/*
 * Paints a fixed 212 by 22 switch of two segments, exactly one of which is selected by the toggle
 * state. The constructor loads the four SVGs once and colours the two icons for good, while
 * paint() recolours the segments each time. Segments are drawn first, so that the icons and the
 * two fixed labels lie on top.
 */
#include "gui/controls/HVXBSDrevin_OnlineOfflineButton.h"

#include "gui/controls/HVXButton.h"
#include "gui/controls/HVXFlatLookHelpers.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"
#include "HVXAssets.h"
#include "gui/controls/HVXDrevinLookHelpers.h"

HVXBSDrevin_OnlineOfflineButton::HVXBSDrevin_OnlineOfflineButton (HVXButton& button)
    : HVXButtonStyleBase (button)
{
    localSegment.setSvgData (HVXAssets::onlineOfflineIcon1_svg, (size_t) HVXAssets::onlineOfflineIcon1_svgSize);
    cloudSegment.setSvgData (HVXAssets::onlineOfflineIcon2_svg, (size_t) HVXAssets::onlineOfflineIcon2_svgSize);
    localIcon.setSvgData (HVXAssets::onlineOfflineIcon3_svg, (size_t) HVXAssets::onlineOfflineIcon3_svgSize);
    cloudIcon.setSvgData (HVXAssets::onlineOfflineIcon4_svg, (size_t) HVXAssets::onlineOfflineIcon4_svgSize);
    localIcon.setColour (HVXPalette::grey2);
    cloudIcon.setColour (HVXPalette::grey2);
}

HVXBSDrevin_OnlineOfflineButton::~HVXBSDrevin_OnlineOfflineButton() = default;

void HVXBSDrevin_OnlineOfflineButton::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();
    const auto on = owner->getToggleState();
    juce::ignoreUnused (width, height, buttonDown);
    g.setFont (font);

    // Hover darkens only the unselected segment, the one a click would move to; the selected one
    // keeps its purples.
    const auto unselectedFill = mouseOver ? HVXPalette::grey8.darker (0.4f) : HVXPalette::grey8;
    const auto unselectedOutline = mouseOver ? HVXPalette::grey7.darker (0.4f) : HVXPalette::grey7;
    // Each segment is drawn twice from the same SVG: first fill and stroke in the body colour,
    // then the stroke alone in the outline colour over it. The mode is set before both passes
    // because the previous use leaves it at strokeOnly.
    const auto drawSegment = [&] (HVXSvgIcon& segment, bool selected, juce::Rectangle<float> area) {
        segment.setRecolourMode (HVXSvgIcon::RecolourMode::fillAndStroke);
        segment.setColour (selected ? HVXPalette::purple2 : unselectedFill, true);
        segment.drawFitted (g, area);
        segment.setRecolourMode (HVXSvgIcon::RecolourMode::strokeOnly);
        segment.setColour (selected ? HVXPalette::purple3 : unselectedOutline, true);
        segment.drawFitted (g, area);
    };

    drawSegment (localSegment, ! on, { 0.0f, 0.0f, 107.0f, 22.0f });
    // The segments overlap by 2 pixels, from x 105 to 107, and this one is drawn last, so it
    // covers the first there.
    drawSegment (cloudSegment, on, { 105.0f, 0.0f, 107.0f, 22.0f });
    localIcon.drawCentred (g, hvx::centredOn (31.5f, 10.75f));
    cloudIcon.drawCentred (g, hvx::centredOn (139.1f, 11.0f));

    g.setColour (HVXPalette::grey2);
    // Each label is centred in its segment's part to the right of a left margin: "Local" on x 58.5
    // and "Cloud" on x 168.5, with the icons further left at 31.5 and 139.1.
    g.drawText ("Local", juce::Rectangle<int> (10, 0, 97, 22), juce::Justification::centred, true);
    g.drawText ("Cloud", juce::Rectangle<int> (125, 0, 87, 22), juce::Justification::centred, true);
}
