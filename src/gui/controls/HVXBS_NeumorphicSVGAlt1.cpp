/*
 * Paints a pill-shaped body, with an inner gradient disc while on, and the icon last. The
 * constructor attaches the shadow, buttonResized gives it the same outline that paint fills, and
 * paint relies on that outline being up to date.
 */
#include "gui/controls/HVXBS_NeumorphicSVGAlt1.h"

#include "gui/controls/HVXButton.h"
#include "gui/controls/HVXNeumorphicLookHelpers.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"
#include "gui/controls/HVXFlatLookHelpers.h"

HVXBS_NeumorphicSVGAlt1::HVXBS_NeumorphicSVGAlt1 (HVXButton& button)
    : HVXButtonStyleBase (button)
{
    // Done in the constructor because buttonResized dereferences shadow, so it has to exist before
    // the first resize.
    hvx::attachNeumorphicShadow (*this, 15);
}

HVXBS_NeumorphicSVGAlt1::~HVXBS_NeumorphicSVGAlt1() = default;

void HVXBS_NeumorphicSVGAlt1::buttonResized()
{
    outline = hvx::insetPill (owner->getWidth(), owner->getHeight());
    shadow->setShadowPath (outline);
}

void HVXBS_NeumorphicSVGAlt1::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();
    const auto on = owner->getToggleState();
    juce::ignoreUnused (buttonDown);
    const auto corner = [&] (juce::Colour a, juce::Colour b) { return juce::ColourGradient (a, 0.0f, 0.0f, b, (float) width, (float) height, false); };
    // Two pixels in from each side, so the body shows as a rim around the disc: a width of 40
    // gives a disc 36 wide.
    const juce::Rectangle<float> disc (2.0f, 2.0f, (float) juce::jmax (width - 4, 0), (float) juce::jmax (height - 4, 0));

    if (! on)
    {
        g.setColour (HVXPalette::grey7);
        g.fillPath (outline);

        if (mouseOver)
        {
            g.setColour (HVXPalette::purple2);
            hvx::strokeOutline (g, outline);
        }
    }
    else
    {
        // Hovered, it is drawn as the text look of this family is (grey body, purple disc); only
        // the state on and not hovered swaps the two gradients.
        if (mouseOver)
            g.setColour (HVXPalette::grey1);
        else
            g.setGradientFill (corner (HVXPalette::purple2, HVXPalette::purple4));

        // Uses the brush chosen just above; the disc's gradient must be set after this fill, or it
        // would colour the body too.
        g.fillPath (outline);
        g.setGradientFill (mouseOver ? corner (HVXPalette::purple2, HVXPalette::purple4)
                                     : corner (HVXPalette::blue3, HVXPalette::purple2));
        g.fillEllipse (disc);
    }

    if (on)
        icon.setColour (HVXPalette::grey1);

    // Integer halves keep the centre on whole pixels, at 20 for a width of 40 or 41; the floor of
    // 0 holds it at 1 for a button under 2 pixels.
    icon.drawCentred (g, hvx::centredOn ((float) (1 + juce::jmax (width - 2, 0) / 2), (float) (1 + juce::jmax (height - 2, 0) / 2)));
}
