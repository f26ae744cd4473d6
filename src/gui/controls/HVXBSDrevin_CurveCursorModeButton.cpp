/*
 * Paints an icon button whose two states show in different places: hover changes the outline, the
 * toggle state changes the icon. The background stays the same grey throughout, and a press
 * changes nothing.
 */
#include "gui/controls/HVXBSDrevin_CurveCursorModeButton.h"

#include "gui/controls/HVXButton.h"
#include "gui/controls/HVXFlatLookHelpers.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"
#include "gui/controls/HVXNeumorphicLookHelpers.h"
#include "gui/controls/HVXTextLookHelpers.h"

HVXBSDrevin_CurveCursorModeButton::HVXBSDrevin_CurveCursorModeButton (HVXButton& button)
    : HVXButtonStyleBase (button)
{
}

HVXBSDrevin_CurveCursorModeButton::~HVXBSDrevin_CurveCursorModeButton() = default;

void HVXBSDrevin_CurveCursorModeButton::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();
    const auto on = owner->getToggleState();
    juce::ignoreUnused (buttonDown);
    const auto shape = hvx::insetRounded (width, height, 5.0f);
    g.setColour (HVXPalette::grey9);
    g.fillPath (shape);
    // The outline takes the off colours even while the button is on. Stroking after the fill keeps
    // the full thickness of the line visible.
    g.setColour (mouseOver ? offHoverColour : offColour);
    g.strokePath (shape, juce::PathStrokeType (1.0f));
    icon.setColour (on ? HVXPalette::purple2 : HVXPalette::grey2);
    icon.drawCentred (g, hvx::centredOn (width * 0.5f, height * 0.5f));
}
