/*
 * Draws a rounded rectangle holding text, an icon or both. The constructor sets the gradient
 * colours; buttonResized() then moves the end points to fit the height and rebuilds the outline
 * that paint() and the shadow share. paint() chooses among the stored gradients and lays out the
 * content by what is present.
 */
#include "gui/controls/HVXBS_NeumorphicV2.h"

#include "gui/controls/HVXButton.h"
#include "gui/controls/HVXNeumorphicLookHelpers.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"
#include "gui/controls/HVXFlatLookHelpers.h"
#include "gui/foundation/HVXLookAndFeel.h"

HVXBS_NeumorphicV2::HVXBS_NeumorphicV2 (HVXButton& button)
    : HVXButtonStyleBase (button)
{
    // The end points lie one pixel inside the far edges: a height of 40 gives a bottom of 39. With
    // no size yet the clamp gives 1.
    const auto right = (float) (juce::jmax (owner->getWidth() - 2, 0) + 1);
    const auto bottom = (float) (juce::jmax (owner->getHeight() - 2, 0) + 1);
    bodyGradient = { HVXPalette::grey7, 1.0f, 1.0f, HVXPalette::grey8, 1.0f, bottom, false };
    outlineGradient = { HVXPalette::grey5, 1.0f, 1.0f, HVXPalette::grey7, 1.0f, bottom, false };
    onBodyGradient = { HVXPalette::purple2, 1.0f, 1.0f, HVXPalette::purple4, right, bottom, false };
    activeOutlineGradient = { HVXPalette::blue3, 1.0f, 1.0f, HVXPalette::purple2, right, bottom, false };
}

HVXBS_NeumorphicV2::~HVXBS_NeumorphicV2() = default;

void HVXBS_NeumorphicV2::buttonResized()
{
    const auto w = (float) juce::jmax (owner->getWidth() - 1, 0);
    const auto h = (float) juce::jmax (owner->getHeight() - 1, 0);
    // The radius is held to half the shorter side, so that the corner arcs cannot overlap: at 41
    // by 21 pixels, w is 40 and h is 20, and the corner is at most 10.
    const auto corner = juce::jmin (w / 2.0f, cornerRadius, h / 2.0f);
    outline.clear();
    outline.addRoundedRectangle (0.5f, 0.5f, w, h, corner, corner, true, true, true, true);

    // After the first layout all four gradients run down the body.
    const auto bottom = (float) (juce::jmax (owner->getHeight() - 2, 0) + 1);

    for (auto* gradient : { &bodyGradient, &outlineGradient, &onBodyGradient, &activeOutlineGradient })
    {
        // Only the points change here; the colours from the constructor stay.
        gradient->point1 = { 1.0f, 1.0f };
        gradient->point2 = { 1.0f, bottom };
    }

    shadow->setShadowPath (outline);
}

void HVXBS_NeumorphicV2::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();
    const auto on = owner->getToggleState();
    juce::ignoreUnused (buttonDown);
    // Hovering gives an off button the outline of the on state but leaves its body alone; an on
    // button looks the same hovered or not.
    hvx::fillAndStroke (g, outline, on ? onBodyGradient : bodyGradient, (mouseOver || on) ? activeOutlineGradient : outlineGradient);

    const auto text = owner->getButtonText();
    g.setFont (HVXFonts::text12());
    g.setColour (HVXPalette::grey2);

    if (icon.getSvgText().isEmpty())
    {
        g.drawText (text, owner->getLocalBounds(), juce::Justification::centred, true);
        return;
    }

    if (text.isEmpty())
    {
        icon.drawCentred (g, hvx::centredOn (width * 0.5f, height * 0.5f));
        return;
    }

    // Icon, an 8-pixel gap and the text, centred on the button as one group.
    const auto iconWidth = icon.getDrawable() != nullptr ? icon.getDrawable()->getOutlineAsPath().getBounds().getWidth() : 0.0f;
    const auto textWidth = (float) HVXLookAndFeel::measureGlyphWidth (HVXFonts::text12(), text);
    // The last term is half the 8-pixel gap. With a width of 100, an icon of 16 and text of 40,
    // the centre is 50 - 28 + 8 - 4 = 26: the icon spans 18 to 34, the text 42 to 82, and the
    // group is centred on 50.
    const auto iconCentreX = width * 0.5f - (textWidth + iconWidth) / 2.0f + iconWidth / 2.0f - 4.0f;
    icon.drawCentred (g, hvx::centredOn (iconCentreX, height * 0.5f));
    g.drawText (text, juce::Rectangle<int> (juce::roundToInt (iconCentreX + iconWidth / 2.0f + 8.0f), 0, width, height),
                juce::Justification::centredLeft, true);
}
