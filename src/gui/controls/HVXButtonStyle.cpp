/*
 * Builds a button's look by number: it finds the description, has its painter make the look, then
 * lays the row's settings over it. The settings go on after construction because they must win
 * over the painter's defaults. An unknown number ends early with null, before the button is
 * touched.
 */
#include "gui/controls/HVXButtonStyle.h"

#include "gui/controls/HVXButton.h"
#include "gui/controls/HVXDrevinLookHelpers.h"
#include "gui/controls/HVXNeumorphicLookHelpers.h"

std::unique_ptr<HVXButtonStyleBase> HVXButtonStyle::create (int index, HVXButton& owner)
{
    const auto* description = HVXButtonLookTable::find (index);

    if (description == nullptr)
        return nullptr;

    auto look = description->painter (owner);
    applyColours (*description, *look);

    if (description->font != nullptr)
        look->font = description->font();

    // Assigned for every look, since the radius has no empty state: a row without one gives 0,
    // whatever the painter set.
    look->cornerRadius = description->cornerRadius;

    if (description->iconSvg != nullptr)
        look->icon.setSvgData (description->iconSvg, (size_t) description->iconSvgSize);

    applyShadow (*description, *look);

    // This acts on the button, not the look; rows without the flag leave its toggling as it was.
    if (description->pushButton)
        owner.setClickingTogglesState (false);

    return look;
}

void HVXButtonStyle::applyColours (const HVXButtonLookDescription& description, HVXButtonStyleBase& look)
{
    // An empty optional falls back to the field's present value, so the assignment then changes
    // nothing.
    look.offColour = description.offColour.value_or (look.offColour);
    look.offHoverColour = description.offHoverColour.value_or (look.offHoverColour);
    look.onColour = description.onColour.value_or (look.onColour);
    look.onHoverColour = description.onHoverColour.value_or (look.onHoverColour);
}

void HVXButtonStyle::applyShadow (const HVXButtonLookDescription& description, HVXButtonStyleBase& look)
{
    switch (description.shadow)
    {
        case HVXButtonLookDescription::Shadow::neumorphic: hvx::attachNeumorphicShadow (look, description.shadowStyle); break;
        case HVXButtonLookDescription::Shadow::switchedOff: hvx::attachShadowSwitchedOff (look); break;
        case HVXButtonLookDescription::Shadow::none: break;
    }
}
