#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// Shared by the looks that attach their shadow and switch it with the state.
namespace hvx
{
// Attaches the look's shadow to its button and switches it on or off (hidden while the button is
// disabled), repainting it only on a change.
void attachShadowSwitched (HVXButtonStyleBase& look, bool enabled);

inline void attachShadowSwitchedOff (HVXButtonStyleBase& look)
{
    attachShadowSwitched (look, false);
}
} // namespace hvx
