/*
 * Draws a button as a filled pill with centred text. buttonResized() builds the outline from the
 * owner's size and gives the same path to the shadow; paint() reuses that path, so a resize has to
 * come before the first paint.
 */
#include "gui/controls/HVXBS_NeumorphicTextAlt1.h"

#include "gui/controls/HVXButton.h"
#include "gui/controls/HVXNeumorphicLookHelpers.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"
#include "gui/foundation/HVXDrawingHelpers.h"

HVXBS_NeumorphicTextAlt1::HVXBS_NeumorphicTextAlt1 (HVXButton& button)
    : HVXButtonStyleBase (button)
{
    hvx::attachNeumorphicShadow (*this, 15);
}

HVXBS_NeumorphicTextAlt1::~HVXBS_NeumorphicTextAlt1() = default;

void HVXBS_NeumorphicTextAlt1::buttonResized()
{
    outline = hvx::insetPill (owner->getWidth(), owner->getHeight());
    shadow->setShadowPath (outline);
}

void HVXBS_NeumorphicTextAlt1::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();
    const auto on = owner->getToggleState();
    juce::ignoreUnused (buttonDown);
    const auto corner = [&] (juce::Colour a, juce::Colour b) { return juce::ColourGradient (a, 0.0f, 0.0f, b, (float) width, (float) height, false); };
    // Inset by 2 pixels on each side: a 40 by 24 button gets an ellipse of 36 by 20, and equal
    // sides give a circle. The clamp keeps the size from going negative below 4 pixels.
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
        if (mouseOver)
            g.setColour (HVXPalette::grey1);
        else
            g.setGradientFill (corner (HVXPalette::blue3, HVXPalette::purple2));

        // The body goes down before the disc, which covers its middle, so the hover grey shows
        // only around the disc.
        g.fillPath (outline);
        g.setGradientFill (corner (HVXPalette::purple2, HVXPalette::purple4));
        g.fillEllipse (disc);
    }

    const auto bounds = owner->getLocalBounds();

    if (drawsSymbolText)
    {
        auto text = hvx::makeSymbolText (owner->getButtonText(), HVXFonts::text10(), HVXPalette::grey1);
        text.setJustification (juce::Justification::centred);
        text.draw (g, bounds.toFloat());
        // The symbol text already holds the whole caption; going on would draw it a second time.
        return;
    }

    g.setColour (HVXPalette::grey1);
    g.setFont (HVXFonts::text10());
    g.drawText (owner->getButtonText(), bounds, juce::Justification::centred, true);
}
