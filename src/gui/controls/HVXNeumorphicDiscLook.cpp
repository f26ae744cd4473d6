/*
 * Paints a button as a pill that gains an inner disc while toggled on, then puts text or an icon
 * on top. Resizing builds the pill outline and hands the same path to the shadow; painting reuses
 * that stored path, so the button must be resized before the pill can appear. The toggle state is
 * read from the button at each paint, while hover arrives as an argument.
 */
#include "gui/controls/HVXNeumorphicDiscLook.h"

#include "gui/controls/HVXButton.h"
#include "gui/controls/HVXFlatLookHelpers.h"
#include "gui/controls/HVXNeumorphicLookHelpers.h"
#include "gui/foundation/HVXDrawingHelpers.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"

HVXNeumorphicDiscLook::HVXNeumorphicDiscLook (HVXButton& button, Content contentToShow)
    : HVXButtonStyleBase (button),
      content (contentToShow)
{
}

HVXNeumorphicDiscLook::~HVXNeumorphicDiscLook() = default;

void HVXNeumorphicDiscLook::buttonResized()
{
    outline = hvx::insetPill (owner->getWidth(), owner->getHeight());
    shadow->setShadowPath (outline);
}

void HVXNeumorphicDiscLook::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    // Holding the button down has no colouring of its own here; only toggle and hover choose the
    // colours.
    juce::ignoreUnused (buttonDown);
    paintBody (g, mouseOver);

    if (content == Content::text)
        paintText (g);
    else
        paintIcon (g);
}

void HVXNeumorphicDiscLook::paintBody (juce::Graphics& g, bool mouseOver) const
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();
    const auto corner = [&] (juce::Colour a, juce::Colour b) { return juce::ColourGradient (a, 0.0f, 0.0f, b, (float) width, (float) height, false); };
    // The disc lies one pixel inside the pill, leaving a thin rim of the pill's fill: a 40 by 20
    // button has a 38 by 18 pill at (1, 1) and a 36 by 16 disc at (2, 2). The clamp keeps very
    // small buttons from producing negative sizes.
    const juce::Rectangle<float> disc (2.0f, 2.0f, (float) juce::jmax (width - 4, 0), (float) juce::jmax (height - 4, 0));

    if (! owner->getToggleState())
    {
        g.setColour (HVXPalette::grey7);
        g.fillPath (outline);

        if (mouseOver)
        {
            g.setColour (HVXPalette::purple2);
            hvx::strokeOutline (g, outline);
        }

        return;
    }

    // Hovered, both forms draw a light pill and a purple disc; on and not hovered, the text form
    // has a blue pill and the icon form a purple one, with the other gradient on the disc.
    const auto bluePill = content == Content::text;
    const auto pill = bluePill ? corner (HVXPalette::blue3, HVXPalette::purple2) : corner (HVXPalette::purple2, HVXPalette::purple4);
    const auto discFill = bluePill || mouseOver ? corner (HVXPalette::purple2, HVXPalette::purple4) : corner (HVXPalette::blue3, HVXPalette::purple2);

    if (mouseOver)
        g.setColour (HVXPalette::grey1);
    else
        g.setGradientFill (pill);

    g.fillPath (outline);
    g.setGradientFill (discFill);
    g.fillEllipse (disc);
}

void HVXNeumorphicDiscLook::paintText (juce::Graphics& g) const
{
    const auto bounds = owner->getLocalBounds();

    if (drawsSymbolText)
    {
        auto text = hvx::makeSymbolText (owner->getButtonText(), HVXFonts::text10(), HVXPalette::grey1);
        text.setJustification (juce::Justification::centred);
        text.draw (g, bounds.toFloat());
        return;
    }

    g.setColour (HVXPalette::grey1);
    g.setFont (HVXFonts::text10());
    g.drawText (owner->getButtonText(), bounds, juce::Justification::centred, true);
}

void HVXNeumorphicDiscLook::paintIcon (juce::Graphics& g)
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();

    if (owner->getToggleState())
        icon.setColour (HVXPalette::grey1);

    // Integer halving keeps the centre on whole pixels: widths 24 and 25 both give 1 + 11 = 12.
    icon.drawCentred (g, hvx::centredOn ((float) (1 + juce::jmax (width - 2, 0) / 2), (float) (1 + juce::jmax (height - 2, 0) / 2)));
}
