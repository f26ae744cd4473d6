#pragma once

#include "foundation/HVXTextHelpers.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's recurring surfaces and its text helpers for musical accidentals. The helpers keep no
// state of their own; they run on the message thread, inside paint calls.
//
// `toAsciiAccidentals`, the inverse of the symbol text below for texts meant for parsing, is the
// foundation's text helper (included above) so that parameter text conversion can use it too.
namespace hvx
{
// A rounded panel filled with a top-to-bottom gradient from grey6 to grey8 and outlined, half a
// pixel inside its edge, with a gradient from grey5 to grey7.
void drawGradientPanel (juce::Graphics& g, juce::Rectangle<int> area, float cornerSize);

// A soft shadow inside the path along its edges, strongest along the top: a drop shadow (radius 3,
// offset one pixel down) of the ring between the path and its bounds grown by 10, clipped to the
// path.
void drawInnerShadow (juce::Graphics& g, const juce::Path& path, juce::Colour colour);

// Fills the area with the gradient's colours laid once round the area's centre, clockwise on screen
// from the left, turned by 0.8 of a turn per unit of `angleOffset`: the turning sheen of the knobs.
// Only the gradient's colours and the distance between its two points (which sets the size of its
// colour table) count, not where the points lie.
void fillConicGradient (juce::Graphics& g, const juce::ColourGradient& gradient, juce::Rectangle<int> area,
                        float angleOffset);

// A horizontal one-pixel line that runs from `edgeColour` at both ends to full grey5 over its
// middle fifth.
void drawFadedLine (juce::Graphics& g, float y, float startX, float endX, juce::Colour edgeColour);

// The text in `font` and `colour`, with every sharp (U+266F) and flat (U+266D) sign in the symbol
// typeface at two thirds of the font's height: the UI typeface has no such signs.
juce::AttributedString makeSymbolText (const juce::String& text, const juce::Font& font, juce::Colour colour);

// A closed crescent: half an ellipse of radii a (across) and b (along) traced out, and half a circle
// of radius b traced back, on the positive x side before a clockwise turn by `angle` about the
// origin, then moved to the centre. With a slightly smaller than b it is a thin highlight along a
// knob's rim, widest (b - a) at its middle and pointed at both ends.
juce::Path createHalfRingPath (float centreX, float centreY, float radiusA, float radiusB, float angle);
} // namespace hvx
