/*
 * Draws a pill whose body turns from grey to a red and orange gradient when the button is on, with
 * the caption centred over it. buttonResized() prepares the path for both the shadow and paint(),
 * which picks the colours anew from the toggle state and the mouse.
 */
#include "gui/controls/HVXBS_NeumorphicTextRed.h"

#include "gui/controls/HVXButton.h"
#include "gui/controls/HVXNeumorphicLookHelpers.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"

HVXBS_NeumorphicTextRed::HVXBS_NeumorphicTextRed (HVXButton& button)
    : HVXButtonStyleBase (button)
{
}

HVXBS_NeumorphicTextRed::~HVXBS_NeumorphicTextRed() = default;

void HVXBS_NeumorphicTextRed::buttonResized()
{
    // Kept as a member because the shape depends on the size alone; a change of state needs just a
    // repaint.
    outline = hvx::halfPixelPill (owner->getWidth(), owner->getHeight());
    shadow->setShadowPath (outline);
}

void HVXBS_NeumorphicTextRed::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();
    const auto on = owner->getToggleState();
    juce::ignoreUnused (buttonDown);
    const auto vertical = hvx::verticalGradient (HVXPalette::grey7, HVXPalette::grey8, width, height);
    const auto onBody = hvx::diagonalGradient (HVXPalette::red1, HVXPalette::orange1, width, height);

    // Hovering swaps the outline for a flat colour. At rest the on outline runs from orange1 to
    // red1, the reverse of the body, so the two differ at both ends.
    if (! on)
        hvx::fillAndStroke (g, outline, vertical, mouseOver ? juce::FillType (HVXPalette::red1)
                                                            : juce::FillType (hvx::verticalGradient (HVXPalette::grey5, HVXPalette::grey7, width, height)));
    else
        hvx::fillAndStroke (g, outline, onBody, mouseOver ? juce::FillType (HVXPalette::grey1)
                                                          : juce::FillType (hvx::diagonalGradient (HVXPalette::orange1, HVXPalette::red1, width, height)));

    g.setColour (HVXPalette::grey1);
    g.setFont (HVXFonts::text10());
    g.drawText (owner->getButtonText(), owner->getLocalBounds(), juce::Justification::centred, true);
}
