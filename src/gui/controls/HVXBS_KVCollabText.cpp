/*
 * Draws just the label, with 9 pixels kept free on either side; pressed looks the same as on.
 */
#include "gui/controls/HVXBS_KVCollabText.h"

#include "gui/controls/HVXButton.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"

HVXBS_KVCollabText::HVXBS_KVCollabText (HVXButton& button)
    : HVXButtonStyleBase (button)
{
}

HVXBS_KVCollabText::~HVXBS_KVCollabText() = default;

void HVXBS_KVCollabText::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();
    const auto on = owner->getToggleState();
    const auto active = on || buttonDown;
    // Active text is opaque and darkens on hover; inactive text goes from about 30 to 50 percent
    // alpha. The uint8 cast selects the 0..255 overload of withAlpha, not the 0..1 float one.
    const auto colour = active ? (mouseOver ? HVXPalette::grey1.darker (0.4f) : HVXPalette::grey1)
                               : HVXPalette::grey1.withAlpha ((juce::uint8) (mouseOver ? 0x80 : 0x4c));
    g.setFont (font);
    g.setColour (colour);
    g.drawText (owner->getButtonText().toUpperCase(), juce::Rectangle<int> (9, 0, width - 18, height), juce::Justification::left, true);
}
