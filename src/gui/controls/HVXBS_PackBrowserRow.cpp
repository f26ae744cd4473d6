/*
 * Draws a card with an outline, an icon and a name at fixed places near its top left corner. The
 * card path is built anew in paint(), because its inset depends on the toggle state, while the
 * shadow's path depends on the size alone and is set in buttonResized().
 */
#include "gui/controls/HVXBS_PackBrowserRow.h"

#include "gui/controls/HVXButton.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"
#include "foundation/HVXTextHelpers.h"
#include "gui/controls/HVXFlatLookHelpers.h"
#include "gui/controls/HVXNeumorphicLookHelpers.h"

namespace
{
constexpr float cardCorner = 12.0f;
} // namespace

HVXBS_PackBrowserRow::HVXBS_PackBrowserRow (HVXButton& button)
    : HVXButtonStyleBase (button)
{
}

HVXBS_PackBrowserRow::~HVXBS_PackBrowserRow() = default;

void HVXBS_PackBrowserRow::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();
    const auto on = owner->getToggleState();
    juce::ignoreUnused (buttonDown);
    const auto t = on ? 2.0f : 1.0f;
    juce::Path card;
    // Half the stroke width is taken off each side and off the corner, so the stroke's outer edge
    // stays put as it thickens. With t at 2 and a width of 200, the path runs from 1 to 199, the
    // stroke reaches 0 and 200, and the corner is 11.
    card.addRoundedRectangle (t / 2.0f, t / 2.0f, juce::jmax ((float) width - t, 0.0f), juce::jmax ((float) height - t, 0.0f),
                              cardCorner - t / 2.0f);
    g.setColour (HVXPalette::grey10);
    g.fillPath (card);
    g.setColour (on ? HVXPalette::grey2 : (mouseOver ? HVXPalette::purple2 : HVXPalette::grey7));
    g.strokePath (card, juce::PathStrokeType (t));

    g.setColour ((on || mouseOver) ? HVXPalette::grey2 : HVXPalette::grey4);
    g.setFont (HVXFonts::text14());
    g.drawText (titleCasedName (owner->getButtonText()), juce::Rectangle<int> (50, 13, 150, 16), juce::Justification::centredLeft, true);

    icon.drawCentred (g, hvx::centredOn (26.0f, 21.0f));
}

juce::String HVXBS_PackBrowserRow::titleCasedName (const juce::String& name)
{
    const auto titled = hvx::toTitleCase (name, true, false);
    const auto asTitled = upperCasePrefix.substring (0, 1) + upperCasePrefix.substring (1).toLowerCase() + " - ";
    // The dash is part of the match, so words that merely begin with the same letters are left
    // alone: "Hv - Deep" becomes "HV - Deep".
    return titled.replace (asTitled, upperCasePrefix + " - ");
}

void HVXBS_PackBrowserRow::buttonResized()
{
    juce::Path card;
    card.addRoundedRectangle (owner->getLocalBounds().toFloat(), cardCorner);
    shadow->setShadowPath (card);
}
