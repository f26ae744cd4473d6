/*
 * Paints a tab along an outline that buttonResized builds and paint reuses, so the button has to
 * be resized before the body or border can show. The toggle and hover state choose the border
 * brush and text colour, and the body is filled just while on. The text is then centred alone, or
 * placed beside the icon if there is one.
 */
#include "gui/controls/HVXBS_EngineTabs.h"

#include "gui/controls/HVXButton.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"
#include "gui/controls/HVXFlatLookHelpers.h"

HVXBS_EngineTabs::HVXBS_EngineTabs (HVXButton& button)
    : HVXButtonStyleBase (button)
{
}

HVXBS_EngineTabs::~HVXBS_EngineTabs() = default;

void HVXBS_EngineTabs::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();
    const auto on = owner->getToggleState();
    juce::ignoreUnused (buttonDown);
    const auto down = [&] (juce::Colour a, juce::Colour b) { return juce::ColourGradient (a, width * 0.5f, 0.0f, b, width * 0.5f, (float) height, false); };
    juce::Colour textColour;

    if (on)
    {
        g.setGradientFill (down (HVXPalette::grey6, HVXPalette::grey8));
        g.fillPath (outline);
        // This brush is not for the body, which is already filled; it stays set for the strokePath
        // after the branches. A colour set in between would replace the border's.
        g.setGradientFill (down (HVXPalette::grey5, HVXPalette::grey7));
        textColour = HVXPalette::grey2;
    }
    else if (mouseOver)
    {
        g.setGradientFill (down (HVXPalette::grey5, HVXPalette::grey7));
        textColour = HVXPalette::grey2;
    }
    else
    {
        g.setColour (HVXPalette::grey7);
        textColour = HVXPalette::grey4;
    }

    g.strokePath (outline, juce::PathStrokeType (1.0f));
    g.setColour (textColour);
    icon.setColour (textColour);
    g.setFont (font);
    const auto text = owner->getButtonText();

    if (icon.getSvgText().isEmpty())
    {
        g.drawText (text, owner->getLocalBounds(), juce::Justification::centred, true);
        return;
    }

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    const auto textWidth = glyphs.getBoundingBox (0, -1, true).getWidth();
    // Starting the text a third of its width left of the middle leaves room for the icon. With
    // width 120 and text 60, the text starts at 40 and the icon is centred at 25.
    const auto x = juce::jmin ((float) width, width * 0.5f - textWidth / 3.0f);
    icon.drawCentred (g, hvx::centredOn (x - 15.0f, height * 0.5f));
    g.drawText (text, juce::Rectangle<float> (x, 0.0f, (float) width - x, (float) height), juce::Justification::centredLeft, true);
}

void HVXBS_EngineTabs::buttonResized()
{
    outline.clear();
    // The half-pixel inset keeps the one-pixel stroke inside the button.
    outline.addRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (owner->getWidth() - 1, 0), (float) juce::jmax (owner->getHeight() - 1, 0), 8.0f);
}
