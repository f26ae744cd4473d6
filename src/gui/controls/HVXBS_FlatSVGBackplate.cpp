/*
 * Fills the button's bounds with a rounded plate and draws the icon over it without tinting it.
 */
#include "gui/controls/HVXBS_FlatSVGBackplate.h"

#include "gui/controls/HVXButton.h"
#include "gui/foundation/HVXPalette.h"
#include "gui/controls/HVXFlatLookHelpers.h"

namespace
{
constexpr float backplateCorner = 4.0f;
} // namespace

HVXBS_FlatSVGBackplate::HVXBS_FlatSVGBackplate (HVXButton& button)
    : HVXButtonStyleBase (button)
{
}

HVXBS_FlatSVGBackplate::~HVXBS_FlatSVGBackplate() = default;

void HVXBS_FlatSVGBackplate::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    juce::ignoreUnused (buttonDown);
    // The on state is tested first, so hovering changes the plate just while the button is off,
    // and onHoverColour plays no part.
    const auto plate = owner->getToggleState() ? onColour : (mouseOver ? offHoverColour : offColour);
    g.setColour (plate);
    g.fillRoundedRectangle (owner->getLocalBounds().toFloat(), backplateCorner);
    icon.drawCentred (g, hvx::centredOn (owner->getWidth() * 0.5f, owner->getHeight() * 0.5f));
}
