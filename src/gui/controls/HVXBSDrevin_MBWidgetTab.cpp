/*
 * Paints one tab whose outline, content and edge lines all follow tabPosition. The fill comes
 * first and appears only while the tab is on, then the icon or label, then the grey lines, which
 * therefore stay visible over the fill. Position 0 shows the icon and no text; the others show
 * text and no icon.
 */
#include "gui/controls/HVXBSDrevin_MBWidgetTab.h"

#include "gui/controls/HVXButton.h"
#include "gui/controls/HVXFlatLookHelpers.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"

HVXBSDrevin_MBWidgetTab::HVXBSDrevin_MBWidgetTab (HVXButton& button)
    : HVXButtonStyleBase (button)
{
}

HVXBSDrevin_MBWidgetTab::~HVXBSDrevin_MBWidgetTab() = default;

void HVXBSDrevin_MBWidgetTab::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();
    const auto on = owner->getToggleState();
    juce::ignoreUnused (buttonDown);
    const auto w = (float) width;
    const auto h = (float) height;
    juce::Path shape;

    // Just the outer top corner is round. The shape is four times the button's height because JUCE
    // limits a corner to half the shape's height: at height 20 that limit is 40 instead of 10, so
    // the full 16 is kept. The lower part falls outside the button.
    if (tabPosition == 0)
        shape.addRoundedRectangle (1.0f, 0.0f, w - 1.0f, 4.0f * h, 16.0f, 16.0f, true, false, false, false);
    else if (tabPosition == 2)
        shape.addRoundedRectangle (0.0f, 0.0f, w - 1.0f, 4.0f * h, 16.0f, 16.0f, false, true, false, false);
    else if (tabPosition == 1)
        shape.addRectangle (0.0f, 0.0f, w, h);

    if (on)
    {
        g.setColour (HVXPalette::purple3);
        g.fillPath (shape);
    }

    const auto colour = mouseOver ? HVXPalette::grey4 : HVXPalette::grey2;
    g.setColour (colour);
    icon.setColour (colour);

    if (tabPosition == 0)
    {
        icon.drawCentred (g, hvx::centredOn ((float) owner->getX() + w * 0.5f, (float) owner->getY() + h * 0.5f - 1.0f));
    }
    else
    {
        // The text starts 2 pixels down, and the limit keeps the box from getting a negative
        // height: at height 1 it starts at 1 and is 0 high.
        const auto top = juce::jmin (height, 2);
        g.setFont (HVXFonts::text10());
        g.drawText (owner->getButtonText(), juce::Rectangle<int> (0, top, width, height - top), juce::Justification::centred, true);
    }

    g.setColour (HVXPalette::grey7);

    if (tabPosition == 2)
    {
        // A 1 pixel line centred on 0.5 covers exactly the first pixel column, so it stays sharp.
        g.drawLine (0.5f, 0.0f, 0.5f, h);
        g.drawLine (0.0f, h - 0.5f, w, h - 0.5f);
    }
    else if (tabPosition == 1)
    {
        g.drawLine (0.5f, 0.0f, 0.5f, h);
        g.drawLine (w - 0.5f, 0.0f, w - 0.5f, h);
        g.drawLine (1.0f, h - 0.5f, w, h - 0.5f);
    }
    else
    {
        g.drawLine (0.0f, h - 0.5f, w, h - 0.5f);
    }
}
