/*
 * Draws an optional icon, optional text and then the border on top, with no body fill. Pressing
 * counts as being on.
 */
#include "gui/controls/HVXBS_FlatStroke.h"

#include "gui/controls/HVXButton.h"
#include "gui/foundation/HVXPalette.h"
#include "gui/controls/HVXFlatLookHelpers.h"
#include "gui/foundation/HVXFonts.h"

HVXBS_FlatStroke::HVXBS_FlatStroke (HVXButton& button)
    : HVXButtonStyleBase (button)
{
    contentColour = HVXPalette::grey2;
}

HVXBS_FlatStroke::~HVXBS_FlatStroke() = default;

void HVXBS_FlatStroke::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto width = (float) owner->getWidth();
    const auto height = (float) owner->getHeight();
    const auto active = owner->getToggleState() || buttonDown;
    const auto border = active ? (mouseOver ? onHoverColour : onColour) : (mouseOver ? offHoverColour : offColour);
    // While active the content takes the border's colour and so follows hovering; otherwise it
    // keeps contentColour and just the border reacts.
    const auto content = active ? border : contentColour;
    const auto text = owner->getButtonText();

    if (icon.getSvgText().isNotEmpty())
    {
        // With text, the icon moves to the left end, at x = 17 for a height of 30, while the text
        // stays centred in the whole button.
        const auto x = text.isNotEmpty() ? 2.0f + height * 0.5f : width * 0.5f;
        icon.setColour (content);
        icon.drawCentred (g, hvx::centredOn (x + iconOffsetX, height * 0.5f + iconOffsetY));
    }

    if (text.isNotEmpty())
    {
        // The look's own font: the context's would be whatever painted last.
        g.setFont (font);
        g.setColour (content);
        g.drawText (text, owner->getLocalBounds(), juce::Justification::centred, true);
    }

    g.setColour (border);
    // The half-pixel inset keeps the stroke inside the button, and the radius is limited to half
    // the shorter side.
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (width - 1.0f, 0.0f), juce::jmax (height - 1.0f, 0.0f),
                            juce::jmin (width * 0.5f, cornerRadius, height * 0.5f), 1.0f);
}
