/*
 * Draws a list row whose background appears only while the row is on or hovered; otherwise the
 * text stands alone. All of it is computed from the owner's current size and state in paint(), so
 * nothing here has to be prepared at a resize.
 */
#include "gui/controls/HVXBS_PresetBrowserRow.h"

#include "gui/controls/HVXButton.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"
#include "gui/controls/HVXTextLookHelpers.h"

HVXBS_PresetBrowserRow::HVXBS_PresetBrowserRow (HVXButton& button)
    : HVXButtonStyleBase (button)
{
}

HVXBS_PresetBrowserRow::~HVXBS_PresetBrowserRow() = default;

void HVXBS_PresetBrowserRow::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();
    const auto on = owner->getToggleState();
    juce::ignoreUnused (buttonDown);

    if (on || mouseOver)
    {
        // The radius is half of a height one pixel smaller: 13.5 for a row of 28.
        const auto pill = hvx::insetRounded (width, height, (float) height * 0.5f - 0.5f);
        const auto down = [&] (juce::Colour a, juce::Colour b) { return juce::ColourGradient (a, 0.0f, 0.0f, b, 0.0f, (float) height, false); };

        // The on state wins over hovering, here and for the outline below.
        if (on)
            g.setGradientFill (down (HVXPalette::purple2, HVXPalette::blue3));
        else
            g.setColour (HVXPalette::grey9);

        g.fillPath (pill);

        if (on)
            g.setColour (HVXPalette::purple2);
        else
            g.setGradientFill (down (HVXPalette::grey5, HVXPalette::grey7));

        g.strokePath (pill, juce::PathStrokeType (1.0f));
    }

    g.setFont (font);
    g.setColour (HVXPalette::grey2);
    // The text box does not follow the row's size: it ends at x = 214, and its 14 pixels from y =
    // 7 are centred in a row 28 high.
    g.drawText (owner->getButtonText(), juce::Rectangle<int> (14, 7, 200, 14), juce::Justification::centredLeft, true);
}
