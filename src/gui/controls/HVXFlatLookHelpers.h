#pragma once

#include "gui/controls/HVXButton.h"

#include <juce_graphics/juce_graphics.h>

// Shared by the flat icon looks: their colour for the button's state, and the point an icon is
// drawn centred on.
namespace hvx
{
// The first matching state decides: held down (only where the look honours it) the on-and-hovered
// colour; off hovered, off, on, on hovered their own colours.
inline juce::Colour flatStateColour (const HVXButtonStyleBase& look, bool mouseOver, bool honouredDown)
{
    if (honouredDown)
        return look.onHoverColour;

    return look.stateColour (mouseOver);
}

// A rectangle without size at the point: an icon drawn centred in it is centred on the point.
inline juce::Rectangle<float> centredOn (float x, float y)
{
    return { x, y, 0.0f, 0.0f };
}
} // namespace hvx
