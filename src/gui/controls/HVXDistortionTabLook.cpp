/*
 * Draws one of two mirrored tab shapes with an icon on it. Painting builds the outline from the
 * button's current size, fills and strokes it in one colour, then places the icon using the same
 * inner width, so that icon and curve scale together. Colours follow the side, the toggle state
 * and the pointer.
 */
#include "gui/controls/HVXDistortionTabLook.h"

#include "gui/controls/HVXButton.h"
#include "gui/controls/HVXFlatLookHelpers.h"
#include "gui/foundation/HVXPalette.h"

namespace
{
constexpr float bodyStroke = 2.0f;

// Fractions of the inner width from the left, for each side: the curve's control point, where the
// curve meets the top, and where the icon stands.
struct Placement
{
    float curveControl, curveEnd, icon;
};

// The sides mirror each other: matching fractions add up to 1, such as 0.15 and 0.85.
constexpr Placement leftPlacement { 0.15f, 0.4f, 0.6f };
constexpr Placement rightPlacement { 0.85f, 0.6f, 0.4f };
} // namespace

HVXDistortionTabLook::HVXDistortionTabLook (HVXButton& button, Side sideToDraw)
    : HVXButtonStyleBase (button),
      side (sideToDraw)
{
}

HVXDistortionTabLook::~HVXDistortionTabLook() = default;

void HVXDistortionTabLook::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    juce::ignoreUnused (buttonDown);
    const auto e = (float) juce::jmax (owner->getWidth() - 2, 0);
    const auto outline = bodyOutline();
    // At a width of 102 the inner width is 100, so the left icon is centred on x = 61 and the
    // right one on 41.
    const auto iconX = (side == Side::left ? leftPlacement : rightPlacement).icon * e + 1.0f;

    g.setColour (bodyColour (mouseOver));
    g.fillPath (outline);
    // Half of the 2-pixel stroke falls outside the path; the outline's 1-pixel inset leaves room
    // for it.
    g.strokePath (outline, juce::PathStrokeType (bodyStroke));
    icon.setColour (iconColour (mouseOver));
    icon.drawCentred (g, hvx::centredOn (iconX, (float) (owner->getHeight() / 2)));
}

// The curved edge rises from the outer bottom corner to the top; the inner edge is straight.
juce::Path HVXDistortionTabLook::bodyOutline() const
{
    const auto e = (float) juce::jmax (owner->getWidth() - 2, 0);
    const auto b = (float) juce::jmax (owner->getHeight() - 1, 1);
    const auto left = side == Side::left;
    const auto outer = left ? 1.0f : e + 1.0f;
    const auto inner = left ? e + 1.0f : 1.0f;
    const auto& placement = left ? leftPlacement : rightPlacement;

    juce::Path outline;
    outline.startNewSubPath (outer, b);
    outline.quadraticTo (placement.curveControl * e + 1.0f, -2.0f, placement.curveEnd * e + 1.0f, 1.0f);
    outline.lineTo (inner, 1.0f);
    outline.lineTo (inner, b);
    outline.closeSubPath();
    return outline;
}

juce::Colour HVXDistortionTabLook::bodyColour (bool mouseOver) const
{
    const auto on = owner->getToggleState();

    // The left body is purple both on and off; only hovering while off turns it grey.
    if (side == Side::left)
        return (mouseOver && ! on) ? HVXPalette::grey5 : HVXPalette::purple2;

    // Hovering does not change the right body, only its icon.
    return on ? HVXPalette::purple2 : HVXPalette::grey10;
}

juce::Colour HVXDistortionTabLook::iconColour (bool mouseOver) const
{
    if (side == Side::left)
        return HVXPalette::grey1;

    return mouseOver ? HVXPalette::grey4 : HVXPalette::grey2;
}
