/*
 * Paints a flat bar with centred text, where hovering and pressing look the same and the toggle
 * state has no effect.
 */
#include "gui/controls/HVXBS_ActionableIssuePanelButton.h"

#include "gui/controls/HVXButton.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"

namespace
{
constexpr float bottomCorner = 7.0f;
} // namespace

HVXBS_ActionableIssuePanelButton::HVXBS_ActionableIssuePanelButton (HVXButton& button)
    : HVXButtonStyleBase (button)
{
}

HVXBS_ActionableIssuePanelButton::~HVXBS_ActionableIssuePanelButton() = default;

void HVXBS_ActionableIssuePanelButton::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();
    const auto on = owner->getToggleState();
    juce::ignoreUnused (on);
    const auto hot = mouseOver || buttonDown;
    juce::Path shape;
    // The top corners stay square; with both flags false the shape is a plain rectangle.
    shape.addRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, bottomCorner, bottomCorner, false, false,
                               roundBottomLeft, roundBottomRight);

    // fillAll covers the whole clip region, so the clip is what gives the bar its rounded corners.
    // The saved state restores the previous clip when paint returns.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (shape);
    g.fillAll (hot ? offHoverColour : offColour);
    g.setColour (hot ? HVXPalette::grey1 : HVXPalette::grey2);
    g.setFont (HVXFonts::text14());
    g.drawText (owner->getButtonText(), owner->getLocalBounds(), juce::Justification::centred, true);
}
