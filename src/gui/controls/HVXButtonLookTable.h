#pragma once

#include "gui/controls/HVXButtonLookDescription.h"

// The button looks by number, as HVXButton::setStyle takes them: one description a look, read by
// the painters. A number's look never changes, since views and saved layouts name looks by number.
class HVXButtonLookTable
{
public:
    static constexpr int numLooks = 41;

    // The description of the look with this number; none outside 0..numLooks - 1.
    static const HVXButtonLookDescription* find (int index);
};
