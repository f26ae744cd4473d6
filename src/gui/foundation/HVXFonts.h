#pragma once

#include <juce_graphics/juce_graphics.h>

// The ready-made text fonts. Each is its typeface at a point height with an extra kerning factor
// of about 0.2 divided by the point height (the figures are the listed ones, not computed).
//
// Built once, with the typefaces, on the first call; a font whose typeface could not be made uses
// JUCE's default typeface at the same point height.
class HVXFonts
{
public:
    static const juce::Font& text8();     // UI face, 8 pt, kerning 0.025
    static const juce::Font& text10();    // UI face, 10 pt, kerning 0.02: the default text font
    static const juce::Font& text12();    // UI face, 12 pt, kerning 0.0167
    static const juce::Font& text14();    // UI face, 14 pt, kerning 0.0143
    static const juce::Font& text40();    // UI face, 40 pt, kerning 0.005
    static const juce::Font& display16(); // display face, 16 pt, kerning 0.0125
    static const juce::Font& display20(); // display face, 20 pt, kerning 0.01
    static const juce::Font& mono12();    // monospaced face, 12 pt, no extra kerning

private:
    struct Set;
    static const Set& get();
};
