/*
 * Paints a gradient disc with an icon in its middle. buttonResized builds the outline and hands
 * the same path to the shadow, so both keep the same shape; paint then reuses that outline and
 * needs a resize to have happened first.
 */
#include "gui/controls/HVXBS_NeumorphicSVG.h"

#include "gui/controls/HVXButton.h"
#include "gui/controls/HVXNeumorphicLookHelpers.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"
#include "gui/controls/HVXFlatLookHelpers.h"

HVXBS_NeumorphicSVG::HVXBS_NeumorphicSVG (HVXButton& button)
    : HVXButtonStyleBase (button)
{
}

HVXBS_NeumorphicSVG::~HVXBS_NeumorphicSVG() = default;

void HVXBS_NeumorphicSVG::buttonResized()
{
    juce::Path ellipse;
    // The half-pixel inset leaves room for the edge stroke: a width of 40 gives 0.5 to 39.5. The
    // floor of 0 covers a button with no size yet.
    ellipse.addEllipse (0.5f, 0.5f, (float) juce::jmax (owner->getWidth() - 1, 0), (float) juce::jmax (owner->getHeight() - 1, 0));
    outline = ellipse;
    shadow->setShadowPath (outline);
}

void HVXBS_NeumorphicSVG::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();
    const auto on = owner->getToggleState();
    juce::ignoreUnused (buttonDown);
    const auto across = [&] (juce::Colour a, juce::Colour b) { return juce::ColourGradient (a, 1.0f, 1.0f, b, (float) (width - 2), (float) (height - 2), false); };

    // Hovering changes just the last fill, to purple2 while off and to plain grey2 while on; the
    // gradient before it depends on the toggle state alone.
    if (! on)
        hvx::fillAndStroke (g, outline, across (HVXPalette::grey8, HVXPalette::grey9),
                            juce::FillType (mouseOver ? HVXPalette::purple2 : HVXPalette::grey10));
    else
        hvx::fillAndStroke (g, outline, across (HVXPalette::blue3, HVXPalette::purple2),
                            mouseOver ? juce::FillType (HVXPalette::grey2) : juce::FillType (across (HVXPalette::purple2, HVXPalette::purple4)));

    icon.setColour (stateColour (mouseOver));
    icon.drawCentred (g, hvx::centredOn ((float) (width / 2), (float) (height / 2)));
}
