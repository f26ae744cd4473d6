/*
 * Hands the look's shadow its button as owner and updates its two visibility flags, so repeated
 * calls with an unchanged state cause no repaint.
 */
#include "gui/controls/HVXDrevinLookHelpers.h"

#include "gui/controls/HVXButton.h"

namespace hvx
{
void attachShadowSwitched (HVXButtonStyleBase& look, bool enabled)
{
    auto& shadow = *look.shadow;

    if (shadow.getOwner() != look.owner)
        shadow.setOwner (look.owner);

    if (shadow.enabled != enabled || ! shadow.hideWhenOwnerDisabled)
    {
        shadow.enabled = enabled;
        shadow.hideWhenOwnerDisabled = true;
        shadow.repaint();
    }
}
} // namespace hvx
