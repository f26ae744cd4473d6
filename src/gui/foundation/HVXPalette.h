#pragma once

#include <juce_graphics/juce_graphics.h>

// The product's colours: nine shade families, each listed from its lightest member (1) to its
// darkest, plus black and white. Every colour drawn is one of these, or one of them with another
// alpha or brightness.
//
// The colours are inline variables, so a static initialiser in any file that includes this header
// sees them already set.
namespace HVXPalette
{
inline const juce::Colour grey1 { 0xfff2f2f5 };
inline const juce::Colour grey2 { 0xffe4e4eb };
inline const juce::Colour grey3 { 0xffc9c9d2 };
inline const juce::Colour grey4 { 0xffa6aec0 };
inline const juce::Colour grey5 { 0xff6f788a };
inline const juce::Colour grey6 { 0xff4e5765 };
inline const juce::Colour grey7 { 0xff434c5a };
inline const juce::Colour grey8 { 0xff353d47 };
inline const juce::Colour grey9 { 0xff282c33 };
inline const juce::Colour grey10 { 0xff1c1f24 };
inline const juce::Colour grey11 { 0xff131619 };

inline const juce::Colour purple1 { 0xffa68bfa };
inline const juce::Colour purple2 { 0xff8d7aff };
inline const juce::Colour purple3 { 0xff6d29d9 };
inline const juce::Colour purple4 { 0xff541daa };

inline const juce::Colour yellow1 { 0xfffbcb15 };
inline const juce::Colour yellow2 { 0xffa78500 };

inline const juce::Colour orange1 { 0xffffa42e };
inline const juce::Colour orange2 { 0xffe9680a };
inline const juce::Colour orange3 { 0xffb67520 };
inline const juce::Colour orange4 { 0xff885818 };

inline const juce::Colour blue1 { 0xff57a7e1 };
inline const juce::Colour blue2 { 0xff3676d4 };
inline const juce::Colour blue3 { 0xff665cea };
inline const juce::Colour blue4 { 0xff3a4d97 };

inline const juce::Colour cyan1 { 0xff72e0e7 };
inline const juce::Colour cyan2 { 0xff0dcbe0 };
inline const juce::Colour cyan3 { 0xff00939e };
inline const juce::Colour cyan4 { 0xff01666e };

inline const juce::Colour pink1 { 0xffe69eff };
inline const juce::Colour pink2 { 0xffbf85d5 };
inline const juce::Colour pink3 { 0xff9d55b6 };
inline const juce::Colour pink4 { 0xff6b3b7b };

inline const juce::Colour red1 { 0xffff4647 };
inline const juce::Colour red2 { 0xffb63232 };

inline const juce::Colour green1 { 0xff22d47e };
inline const juce::Colour green2 { 0xff359566 };

inline const juce::Colour black { 0xff000000 };
inline const juce::Colour white { 0xffffffff };

// The next lighter member of the family that holds the colour (its alpha ignored for the match),
// with the colour's own alpha. The lightest member of a family, black, white and colours outside
// the palette come back unchanged.
juce::Colour lighterShade (juce::Colour colour);
} // namespace HVXPalette
