#pragma once

#include "gui/controls/HVXButtonLookTable.h"
#include "gui/controls/HVXButtonStyleBase.h"

#include <memory>

// Makes the button looks by number, as HVXButton::setStyle takes them, from their descriptions in
// the look table.
class HVXButtonStyle
{
public:
    static constexpr int numStyles = HVXButtonLookTable::numLooks;

    // The look of the number for the button; none for a number outside 0..numStyles - 1.
    static std::unique_ptr<HVXButtonStyleBase> create (int index, HVXButton& owner);

private:
    static void applyColours (const HVXButtonLookDescription& description, HVXButtonStyleBase& look);
    static void applyShadow (const HVXButtonLookDescription& description, HVXButtonStyleBase& look);
};
