/*
 * Paints a fixed 16 pixel box, a tick icon while on, and the label to its right.
 */
#include "gui/controls/HVXBS_CheckBox.h"

#include "gui/controls/HVXButton.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"
#include "HVXAssets.h"
#include "gui/controls/HVXFlatLookHelpers.h"

HVXBS_CheckBox::HVXBS_CheckBox (HVXButton& button)
    : HVXButtonStyleBase (button)
{
}

HVXBS_CheckBox::~HVXBS_CheckBox() = default;

void HVXBS_CheckBox::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();
    const auto on = owner->getToggleState();
    const auto hot = mouseOver || buttonDown;
    // The box sits at a fixed height with its middle at y = 12, level with the label's middle when
    // the button is 24 high.
    const juce::Rectangle<float> box (0.0f, 4.0f, 16.0f, 16.0f);
    g.setColour (on ? (hot ? onHoverColour : onColour) : (hot ? offHoverColour : offColour));
    g.fillRoundedRectangle (box, 4.0f);

    if (on)
        icon.drawCentred (g, hvx::centredOn (8.0f, 13.0f));

    g.setColour (HVXPalette::grey1);
    g.setFont (font);
    // The label starts 8 pixels after the box; a button narrower than 24 gets a zero width instead
    // of a negative one.
    g.drawText (owner->getButtonText(), juce::Rectangle<int> (24, 0, juce::jmax (width - 24, 0), height), juce::Justification::centredLeft, true);
}
