#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

#include <juce_graphics/juce_graphics.h>

// Shared by the neumorphic button looks: the drop shadow they sit on, their body shapes and the
// two gradient directions they fill and stroke with.
namespace hvx
{
// Attaches the look's shadow to its button, switched on and hidden while the button is disabled,
// in the given style.
void attachNeumorphicShadow (HVXButtonStyleBase& look, int shadowStyle);

// A pill at (0.5, 0.5) of the button's size less one pixel.
juce::Path halfPixelPill (int width, int height);

// A pill at (1, 1) of the button's size less two pixels, with a corner of half the full height.
juce::Path insetPill (int width, int height);

// From (2, 2) to (W - 4, H - 4).
juce::ColourGradient diagonalGradient (juce::Colour from, juce::Colour to, int width, int height);

// From (W / 2, 0) to (W / 2, H), with W / 2 in whole pixels.
juce::ColourGradient verticalGradient (juce::Colour from, juce::Colour to, int width, int height);

// One-pixel outline with JUCE's default joints and ends.
void strokeOutline (juce::Graphics& g, const juce::Path& outline);

// Fills and strokes the outline with a body fill and an outline fill.
void fillAndStroke (juce::Graphics& g, const juce::Path& outline, const juce::FillType& body, const juce::FillType& stroke);
} // namespace hvx
