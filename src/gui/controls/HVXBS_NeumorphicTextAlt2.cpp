/*
 * Draws a pill in two layers, body and outline, with the caption on top. The toggle state picks
 * the body and hovering changes the outline alone. paint() relies on the path that buttonResized()
 * stored, and the shadow is given that path too.
 */
#include "gui/controls/HVXBS_NeumorphicTextAlt2.h"

#include "gui/controls/HVXButton.h"
#include "gui/controls/HVXNeumorphicLookHelpers.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"

HVXBS_NeumorphicTextAlt2::HVXBS_NeumorphicTextAlt2 (HVXButton& button)
    : HVXButtonStyleBase (button)
{
}

HVXBS_NeumorphicTextAlt2::~HVXBS_NeumorphicTextAlt2() = default;

void HVXBS_NeumorphicTextAlt2::buttonResized()
{
    outline = hvx::halfPixelPill (owner->getWidth(), owner->getHeight());
    // The shadow has to be given the new path at each resize, or it would keep the shape of the
    // old size.
    shadow->setShadowPath (outline);
}

void HVXBS_NeumorphicTextAlt2::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();
    const auto on = owner->getToggleState();
    juce::ignoreUnused (buttonDown);
    const auto onBody = hvx::diagonalGradient (HVXPalette::blue3, HVXPalette::purple2, width, height);

    // Off and hovered gives a purple2 outline, on and hovered a grey1 one, so hovering stays
    // visible against either body.
    if (! on)
        hvx::fillAndStroke (g, outline, juce::FillType (HVXPalette::grey7),
                            mouseOver ? juce::FillType (HVXPalette::purple2)
                                      : juce::FillType (hvx::verticalGradient (HVXPalette::grey5, HVXPalette::grey7, width, height)));
    else
        hvx::fillAndStroke (g, outline, onBody, mouseOver ? juce::FillType (HVXPalette::grey1)
                                                          : juce::FillType (hvx::diagonalGradient (HVXPalette::purple2, HVXPalette::purple4, width, height)));

    g.setColour (HVXPalette::grey1);
    g.setFont (HVXFonts::text10());
    g.drawText (owner->getButtonText(), owner->getLocalBounds(), juce::Justification::centred, true);
}
