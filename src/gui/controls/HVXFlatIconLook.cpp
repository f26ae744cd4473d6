/*
 * Draws one icon in the middle of the button, choosing icon, colour and centre from the options
 * and the button's present state.
 */
#include "gui/controls/HVXFlatIconLook.h"

#include "gui/controls/HVXButton.h"
#include "gui/controls/HVXFlatLookHelpers.h"

HVXFlatIconLook::HVXFlatIconLook (HVXButton& button, Options optionsToUse)
    : HVXButtonStyleBase (button),
      options (optionsToUse)
{
}

HVXFlatIconLook::~HVXFlatIconLook() = default;

void HVXFlatIconLook::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    auto& shown = options.secondIconWhenOn && owner->getToggleState() ? secondIcon : icon;
    const auto centre = iconCentre();
    // The colour is set on the icon just before drawing, because it depends on the state of this
    // paint.
    shown.setColour (hvx::flatStateColour (*this, mouseOver, options.showsHeldDown && buttonDown));
    shown.drawCentred (g, hvx::centredOn (centre.x, centre.y));
}

juce::Point<float> HVXFlatIconLook::iconCentre() const
{
    // Integer division drops the half pixel: a width of 25 gives 12 here and 12.5 below.
    if (options.centresOnWholePixels)
        return { (float) (owner->getWidth() / 2), (float) (owner->getHeight() / 2) };

    return { owner->getWidth() * 0.5f, owner->getHeight() * 0.5f };
}
