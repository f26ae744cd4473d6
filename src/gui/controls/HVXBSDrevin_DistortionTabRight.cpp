/*
 * Builds a tab outline from the button's size, fills and strokes it in one colour, and puts the
 * icon on top. The toggle state picks the tab's colour and the pointer picks the icon's,
 * independently of each other.
 */
#include "gui/controls/HVXBSDrevin_DistortionTabRight.h"

#include "gui/controls/HVXButton.h"
#include "gui/controls/HVXFlatLookHelpers.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"

HVXBSDrevin_DistortionTabRight::HVXBSDrevin_DistortionTabRight (HVXButton& button)
    : HVXButtonStyleBase (button)
{
}

HVXBSDrevin_DistortionTabRight::~HVXBSDrevin_DistortionTabRight() = default;

void HVXBSDrevin_DistortionTabRight::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();
    const auto on = owner->getToggleState();
    juce::ignoreUnused (buttonDown);
    // The outline stays one pixel inside the edges to leave room for the 2 pixel stroke. At width
    // 102 e is 100: the curve starts at x 101, bends towards 86 and meets the top at 61, with the
    // icon at 41.
    const auto e = (float) juce::jmax (width - 2, 0);
    const auto b = (float) juce::jmax (height - 1, 1);
    juce::Path outline;
    outline.startNewSubPath (e + 1.0f, b);
    outline.quadraticTo (0.85f * e + 1.0f, -2.0f, 0.6f * e + 1.0f, 1.0f);
    outline.lineTo (1.0f, 1.0f);
    outline.lineTo (1.0f, b);
    outline.closeSubPath();

    const auto body = on ? HVXPalette::purple2 : HVXPalette::grey10;
    const auto iconColour = mouseOver ? HVXPalette::grey4 : HVXPalette::grey2;
    const auto iconX = 0.4f * e + 1.0f;
    g.setColour (body);
    g.fillPath (outline);
    g.strokePath (outline, juce::PathStrokeType (2.0f));
    icon.setColour (iconColour);
    icon.drawCentred (g, hvx::centredOn (iconX, (float) (height / 2)));
}
