/*
 * Paints one row from three inputs: the toggle state, the pointer and whether the icon has any SVG
 * text. paint() fills the background first and picks a text colour for that state, then gives it
 * to both the icon and the label. A press has no look of its own.
 */
#include "gui/controls/HVXBSDrevin_ContentPopupRow.h"

#include "gui/controls/HVXButton.h"
#include "gui/controls/HVXFlatLookHelpers.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"
#include "gui/controls/HVXDrevinLookHelpers.h"

HVXBSDrevin_ContentPopupRow::HVXBSDrevin_ContentPopupRow (HVXButton& button)
    : HVXButtonStyleBase (button)
{
}

HVXBSDrevin_ContentPopupRow::~HVXBSDrevin_ContentPopupRow() = default;

void HVXBSDrevin_ContentPopupRow::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();
    const auto on = owner->getToggleState();
    juce::ignoreUnused (buttonDown);
    g.setFont (font);
    juce::Colour textColour;

    if (on)
    {
        g.fillAll (mouseOver ? onHoverColour : onColour);
        textColour = HVXPalette::grey2;
    }
    else if (mouseOver)
    {
        // An unselected row under the pointer is the one case with an outline, drawn in onColour,
        // the fill of a selected row.
        g.fillAll (offHoverColour);
        g.setColour (onColour);
        g.drawRect (owner->getLocalBounds(), 1);
        textColour = HVXPalette::grey4;
    }
    else
    {
        g.fillAll (offColour);
        textColour = HVXPalette::grey4;
    }

    g.setColour (textColour);
    icon.setColour (textColour);

    // The label starts after the icon if there is one. At width 120 it runs from x 25 to 100 with
    // an icon and from 7 to 101 without.
    if (icon.getSvgText().isNotEmpty())
    {
        icon.drawCentred (g, hvx::centredOn (12.5f, height * 0.5f));
        g.drawText (owner->getButtonText(), juce::Rectangle<int> (25, 0, width - 45, height), juce::Justification::centredLeft, true);
    }
    else
    {
        g.drawText (owner->getButtonText(), juce::Rectangle<int> (7, 0, width - 26, height), juce::Justification::centredLeft, true);
    }
}
