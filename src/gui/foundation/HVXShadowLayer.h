#pragma once

#include <juce_graphics/juce_graphics.h>

// One layer of a shadow style: the shape, moved by the offset, blurred by the radius and drawn in
// the colour, outside the shape or (inner) as a blurred outline seen only inside it.
struct HVXShadowLayer
{
    juce::Colour colour;
    int offsetX = 0;
    int offsetY = 0;
    int radius = 0;
    bool inner = false;
};
