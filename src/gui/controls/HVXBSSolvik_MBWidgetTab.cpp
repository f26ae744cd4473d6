/*
 * Paints one tab of a strip in a single pass: tabKind picks the background shape and whether text,
 * icon or both appear, then the toggle and hover state pick the colours. The background is filled
 * first, so the text and icon land on top of it. An idle tab that is neither on nor hovered gets
 * no background at all.
 */
#include "gui/controls/HVXBSSolvik_MBWidgetTab.h"

#include "gui/controls/HVXButton.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"
#include "gui/controls/HVXFlatLookHelpers.h"
#include "gui/foundation/HVXLookAndFeel.h"

HVXBSSolvik_MBWidgetTab::HVXBSSolvik_MBWidgetTab (HVXButton& button)
    : HVXButtonStyleBase (button)
{
}

HVXBSSolvik_MBWidgetTab::~HVXBSSolvik_MBWidgetTab() = default;

void HVXBSSolvik_MBWidgetTab::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();
    const auto on = owner->getToggleState();
    juce::ignoreUnused (buttonDown);
    const auto w = (float) width;
    const auto h = (float) height;
    const auto r = tabCornerRadius;
    juce::Path shape;
    bool drawsText = true, drawsIcon = false;
    int inset = 0;

    switch (tabKind)
    {
        case 0:
            // The path is four times the button's height because JUCE caps a corner at half the
            // rectangle's side. At height 30 the cap would cut a radius of 24 to 15; at 120 it is
            // 60, and the surplus falls below the button.
            shape.addRoundedRectangle (0.0f, 0.0f, w, 4.0f * h, r, r, true, false, false, false);
            drawsText = false;
            drawsIcon = true;
            break;
        case 1:
        case 2: shape.addRectangle (0.0f, 0.0f, w, h); break;
        case 3:
            shape.addRoundedRectangle (0.0f, 0.0f, w, 4.0f * h, r, r, false, true, false, false);
            drawsText = false;
            drawsIcon = true;
            break;
        case 4:
            // Starting at -4h with height 5h puts the bottom edge exactly at h, so the rounded
            // bottom corner shows at full radius.
            shape.addRoundedRectangle (0.0f, -4.0f * h, w, 5.0f * h, r, r, false, false, true, false);
            drawsIcon = true;
            inset = noTextInset ? 0 : 25;
            break;
        case 5:
            shape.addRoundedRectangle (0.0f, -4.0f * h, w, 5.0f * h, r, r, false, false, false, true);
            drawsIcon = true;
            inset = noTextInset ? 0 : 10;
            break;
        case 6:
            shape.addRectangle (0.0f, 0.0f, w, h);
            drawsIcon = true;
            inset = noTextInset ? 0 : 10;
            break;
        // A kind outside 0..6 leaves the path empty, so just the text is visible.
        default: break;
    }

    // Keeps width - inset from going negative on a tab narrower than its inset.
    inset = juce::jmin (inset, width);
    juce::Colour content = on ? HVXPalette::grey1 : HVXPalette::grey2;

    if (on)
    {
        g.setColour (mouseOver ? HVXPalette::purple2.withAlpha ((juce::uint8) 0xbf) : HVXPalette::purple2);
        g.fillPath (shape);
    }
    else if (mouseOver)
    {
        g.setColour (HVXPalette::grey9);
        g.fillPath (shape);
    }

    icon.setColour (content);
    const auto text = owner->getButtonText();

    if (drawsText)
    {
        g.setFont (HVXFonts::text10());
        g.setColour (content);
        g.drawText (text, juce::Rectangle<int> (inset, 0, width - inset, height), juce::Justification::centred, true);
    }

    if (! drawsIcon || icon.getSvgText().isEmpty())
        return;

    if (drawsText)
    {
        // The icon is placed from the measured text, not the tab edge. With width 120, inset 25
        // and text 40 wide, the centre is 72, the text starts at 52 and the box spans 29 to 49, a
        // gap of 3; noTextInset makes the gap 5.
        const auto textWidth = (float) HVXLookAndFeel::measureGlyphWidth (HVXFonts::text10(), text);
        const auto centreX = (float) (inset + (width - inset) / 2);
        const juce::Rectangle<float> iconBox (centreX - textWidth / 2.0f - (noTextInset ? 25.0f : 23.0f), 4.0f, 20.0f, h - 8.0f);
        icon.drawFitted (g, iconBox);
        return;
    }

    icon.drawCentred (g, hvx::centredOn ((float) (width / 2), (float) (height / 2 + 1)));
}
