/*
 * Paints a label and an icon at fixed places, over a gradient shape that appears only under the
 * pointer. Label and icon share one colour from stateColour().
 */
#include "gui/controls/HVXBSDrevin_InstrumentPowerButton.h"

#include "gui/controls/HVXButton.h"
#include "gui/controls/HVXFlatLookHelpers.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"

HVXBSDrevin_InstrumentPowerButton::HVXBSDrevin_InstrumentPowerButton (HVXButton& button)
    : HVXButtonStyleBase (button)
{
}

HVXBSDrevin_InstrumentPowerButton::~HVXBSDrevin_InstrumentPowerButton() = default;

void HVXBSDrevin_InstrumentPowerButton::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();
    juce::ignoreUnused (buttonDown);
    // Only the top left corner can be round; with roundTopLeft off, the shape is a plain rectangle
    // over the whole button.
    const auto corner = roundTopLeft ? 7.0f : 0.0f;
    juce::Path hover;
    hover.addRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, corner, corner, roundTopLeft, false, false, false);

    if (mouseOver)
    {
        // The gradient's points are the button's place in its parent, used as they are.
        const auto x = (float) owner->getX();
        const auto y = (float) owner->getY();
        g.setGradientFill (juce::ColourGradient (HVXPalette::grey8, x + (float) width, y + (float) height, HVXPalette::grey9, x, y, false));
        g.fillPath (hover);
    }

    const auto colour = stateColour (mouseOver);
    // This has to follow the hover fill, or the gradient would still be the current fill when the
    // text is drawn.
    g.setColour (colour);
    icon.setColour (colour);
    g.setFont (HVXFonts::text10());
    // The text box spans y 6 to 15, so its middle is 10.5, the same as the icon's centre.
    g.drawText (owner->getButtonText(), juce::Rectangle<int> (22, 6, 60, 9), juce::Justification::centredLeft, true);
    icon.drawCentred (g, hvx::centredOn (11.0f, 10.5f));
}
