#include "gui/controls/HVXBS_NeumorphicText.h"

#include "gui/controls/HVXButton.h"
#include "gui/controls/HVXNeumorphicLookHelpers.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"

HVXBS_NeumorphicText::HVXBS_NeumorphicText (HVXButton& button)
    : HVXButtonStyleBase (button)
{
}

HVXBS_NeumorphicText::~HVXBS_NeumorphicText() = default;

void HVXBS_NeumorphicText::buttonResized()
{
    outline = hvx::halfPixelPill (owner->getWidth(), owner->getHeight());
    shadow->setShadowPath (outline);
}

void HVXBS_NeumorphicText::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();
    const auto on = owner->getToggleState();
    const auto vertical = hvx::verticalGradient (HVXPalette::grey7, HVXPalette::grey8, width, height);
    const auto onBody = hvx::diagonalGradient (HVXPalette::blue3, HVXPalette::purple2, width, height);

    if (buttonDown)
        hvx::fillAndStroke (g, outline, hvx::diagonalGradient (HVXPalette::purple2, HVXPalette::blue3, width, height), juce::FillType (HVXPalette::purple1));
    else if (! on)
        hvx::fillAndStroke (g, outline, vertical, mouseOver ? juce::FillType (HVXPalette::purple2)
                                                            : juce::FillType (hvx::verticalGradient (HVXPalette::grey5, HVXPalette::grey7, width, height)));
    else
        hvx::fillAndStroke (g, outline, onBody, mouseOver ? juce::FillType (HVXPalette::grey1)
                                                          : juce::FillType (hvx::diagonalGradient (HVXPalette::purple2, HVXPalette::purple4, width, height)));

    g.setColour (HVXPalette::grey1);
    g.setFont (font);
    g.drawText (owner->getButtonText(), owner->getLocalBounds(), juce::Justification::centred, true);
}
