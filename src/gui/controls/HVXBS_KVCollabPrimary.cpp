/*
 * Paints a filled and outlined rounded body, then the icon and text in one light grey. Hovering
 * alone changes the look; the toggle and pressed states are ignored.
 */
#include "gui/controls/HVXBS_KVCollabPrimary.h"

#include "gui/controls/HVXButton.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"
#include "gui/controls/HVXFlatLookHelpers.h"
#include "gui/controls/HVXTextLookHelpers.h"

HVXBS_KVCollabPrimary::HVXBS_KVCollabPrimary (HVXButton& button)
    : HVXButtonStyleBase (button)
{
}

HVXBS_KVCollabPrimary::~HVXBS_KVCollabPrimary() = default;

void HVXBS_KVCollabPrimary::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();
    const auto on = owner->getToggleState();
    juce::ignoreUnused (on, buttonDown);
    const auto corner = juce::jmin (cornerRadius, width * 0.5f, height * 0.5f);
    const auto shape = hvx::insetRounded (width, height, corner);
    // Hovering keeps the same grey and lowers the alpha from 0xff to 0x4c, about 30 percent, so
    // the background shows through.
    g.setColour (juce::Colour (mouseOver ? 0x4c494949 : 0xff494949));
    g.fillPath (shape);
    g.setColour (juce::Colour (mouseOver ? 0x4cacacac : 0xffacacac));
    g.strokePath (shape, juce::PathStrokeType (1.0f));

    const juce::Colour content (0xffd9d9d9);
    g.setFont (font);
    g.setColour (content);
    const auto text = owner->getButtonText();
    // Text made of spaces counts as none, so the icon moves to the middle.
    const auto hasText = text.trim().isNotEmpty();

    if (icon.getSvgText().isNotEmpty())
    {
        icon.setColour (content);
        // Beside text the icon sits near the left end, at x = 16 for a height of 28.
        icon.drawCentred (g, hasText ? hvx::centredOn (height * 0.5f + 2.0f, height * 0.5f) : hvx::centredOn (width * 0.5f, height * 0.5f));
    }

    if (hasText)
        g.drawText (text.toUpperCase(), owner->getLocalBounds(), juce::Justification::centred, true);
}
