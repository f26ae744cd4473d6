/*
 * Paints a dropdown pill at a fixed size: the background first, then the label and the chevron in
 * one colour from stateColour(). The chevron is loaded once in the constructor and recoloured at
 * each paint.
 */
#include "gui/controls/HVXBSDrevin_TagChoicePresetPopup.h"

#include "gui/controls/HVXButton.h"
#include "gui/controls/HVXFlatLookHelpers.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"
#include "HVXAssets.h"
#include "gui/controls/HVXDrevinLookHelpers.h"

HVXBSDrevin_TagChoicePresetPopup::HVXBSDrevin_TagChoicePresetPopup (HVXButton& button)
    : HVXButtonStyleBase (button)
{
    chevronIcon.setSvgData (HVXAssets::dropdownChevron_svg, (size_t) HVXAssets::dropdownChevron_svgSize);
}

HVXBSDrevin_TagChoicePresetPopup::~HVXBSDrevin_TagChoicePresetPopup() = default;

void HVXBSDrevin_TagChoicePresetPopup::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();
    const auto on = owner->getToggleState();
    juce::ignoreUnused (on, width, height);
    g.setColour (HVXPalette::grey10);
    // The radius of 15 is half the pill's height of 30, which makes both ends full half circles.
    g.fillRoundedRectangle (getFixedBounds().toFloat(), 15.0f);

    // A press counts as hover, so the colour holds while the button is down even if the pointer
    // has left it.
    const auto colour = stateColour (mouseOver || buttonDown);
    g.setColour (colour);
    g.setFont (font);
    g.drawText (owner->getButtonText(), juce::Rectangle<int> (11, 8, 91, 14), juce::Justification::centredLeft, true);
    chevronIcon.setColour (colour);
    // The chevron starts at x 102, where the text box ends, and leaves 10 pixels to the pill's
    // right end at 124.
    chevronIcon.drawFitted (g, { 102.0f, 12.0f, 12.0f, 7.0f });
}
