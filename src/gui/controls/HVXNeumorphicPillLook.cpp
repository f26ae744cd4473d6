/*
 * Draws a text button as a filled and stroked pill whose colours come from a scheme fixed at
 * construction. The static functions supply ready-made schemes, resizing stores the outline and
 * shares it with the shadow, and painting picks one body and stroke pair from the scheme before
 * drawing the text over it. The stored outline is empty until the first resize, so that must
 * precede painting.
 */
#include "gui/controls/HVXNeumorphicPillLook.h"

#include "gui/controls/HVXButton.h"
#include "gui/controls/HVXNeumorphicLookHelpers.h"
#include "gui/foundation/HVXPalette.h"

HVXNeumorphicPillLook::Scheme HVXNeumorphicPillLook::purple()
{
    // The shaded body flag is left out here, so it keeps its default of true and the body is
    // shaded while off.
    return { .hoverOutline = HVXPalette::purple2,
             .onBodyFrom = HVXPalette::blue3,
             .onBodyTo = HVXPalette::purple2,
             .onOutlineFrom = HVXPalette::purple2,
             .onOutlineTo = HVXPalette::purple4,
             .heldDown = Scheme::HeldDown { HVXPalette::purple2, HVXPalette::blue3, HVXPalette::purple1 } };
}

HVXNeumorphicPillLook::Scheme HVXNeumorphicPillLook::red()
{
    return { .hoverOutline = HVXPalette::red1,
             .onBodyFrom = HVXPalette::red1,
             .onBodyTo = HVXPalette::orange1,
             .onOutlineFrom = HVXPalette::orange1,
             .onOutlineTo = HVXPalette::red1,
             .heldDown = std::nullopt };
}

HVXNeumorphicPillLook::Scheme HVXNeumorphicPillLook::flatPurple()
{
    // clang-format off
    return { .shadedOffBody = false, .hoverOutline = HVXPalette::purple2,
             .onBodyFrom = HVXPalette::blue3, .onBodyTo = HVXPalette::purple2,
             .onOutlineFrom = HVXPalette::purple2, .onOutlineTo = HVXPalette::purple4,
             .heldDown = std::nullopt };
    // clang-format on
}

HVXNeumorphicPillLook::HVXNeumorphicPillLook (HVXButton& button, Scheme schemeToUse)
    : HVXButtonStyleBase (button),
      scheme (schemeToUse)
{
}

HVXNeumorphicPillLook::~HVXNeumorphicPillLook() = default;

void HVXNeumorphicPillLook::buttonResized()
{
    // The outline depends only on the size, so it is rebuilt here and not at each paint, and the
    // shadow always gets the same shape as the body.
    outline = hvx::halfPixelPill (owner->getWidth(), owner->getHeight());
    shadow->setShadowPath (outline);
}

void HVXNeumorphicPillLook::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    paintBody (g, mouseOver, buttonDown);

    g.setColour (HVXPalette::grey1);
    g.setFont (font);
    g.drawText (owner->getButtonText(), owner->getLocalBounds(), juce::Justification::centred, true);
}

void HVXNeumorphicPillLook::paintBody (juce::Graphics& g, bool mouseOver, bool buttonDown) const
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();

    // Being held down is tested first, so it overrides both toggle and hover. With the purple
    // scheme, a pressed button looks the same whether it is on or off.
    if (buttonDown && scheme.heldDown.has_value())
    {
        const auto& held = *scheme.heldDown;
        hvx::fillAndStroke (g, outline, hvx::diagonalGradient (held.bodyFrom, held.bodyTo, width, height), juce::FillType (held.outline));
        return;
    }

    if (! owner->getToggleState())
    {
        const auto body = scheme.shadedOffBody ? juce::FillType (hvx::verticalGradient (HVXPalette::grey7, HVXPalette::grey8, width, height))
                                               : juce::FillType (HVXPalette::grey7);
        // Hover replaces just the stroke while off; the body stays as it was, and the resting
        // stroke is a grey vertical gradient in every scheme.
        const auto stroke = mouseOver ? juce::FillType (scheme.hoverOutline)
                                      : juce::FillType (hvx::verticalGradient (HVXPalette::grey5, HVXPalette::grey7, width, height));
        hvx::fillAndStroke (g, outline, body, stroke);
        return;
    }

    const auto body = hvx::diagonalGradient (scheme.onBodyFrom, scheme.onBodyTo, width, height);
    // While on, hover is shown by a light outline instead of the scheme's hover colour, which
    // serves only the off state.
    const auto stroke = mouseOver ? juce::FillType (HVXPalette::grey1)
                                  : juce::FillType (hvx::diagonalGradient (scheme.onOutlineFrom, scheme.onOutlineTo, width, height));
    hvx::fillAndStroke (g, outline, body, stroke);
}
