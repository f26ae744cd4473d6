#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

#include <memory>

// The forty-one button looks by number, as HVXButton::setStyle takes them.
class HVXButtonStyle
{
public:
    static constexpr int numStyles = 41;

    // The look of the number for the button; none for a number outside 0..40.
    static std::unique_ptr<HVXButtonStyleBase> create (int index, HVXButton& owner);
};
