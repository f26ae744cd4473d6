/*
 * Pins the palette's colours to their exact ARGB values and checks the lookup that turns a shade
 * into the next lighter one of its family. Both tests walk a table and compare whole 32-bit
 * values, so a wrong alpha fails as surely as a wrong hue. Within a family a lower number is a
 * lighter shade, so a step up goes from grey5 to grey4.
 */
#include "gui/foundation/HVXPalette.h"

#include <gtest/gtest.h>

namespace
{
// One row of the table: the macro below fills the name by stringizing the identifier it also looks
// up in the palette, so a failure message cannot name another colour than the one compared.
struct Named
{
    const char* name;
    juce::Colour colour;
    juce::uint32 argb;
};

// clang-format off
#define HVX_COLOUR(name, argb) { #name, HVXPalette::name, argb }
// clang-format on

TEST (Palette, ColoursHoldTheirValues)
{
    // clang-format off
    const Named colours[] = {
        HVX_COLOUR (grey1, 0xfff2f2f5), HVX_COLOUR (grey2, 0xffe4e4eb), HVX_COLOUR (grey3, 0xffc9c9d2),
        HVX_COLOUR (grey4, 0xffa6aec0), HVX_COLOUR (grey5, 0xff6f788a), HVX_COLOUR (grey6, 0xff4e5765),
        HVX_COLOUR (grey7, 0xff434c5a), HVX_COLOUR (grey8, 0xff353d47), HVX_COLOUR (grey9, 0xff282c33),
        HVX_COLOUR (grey10, 0xff1c1f24), HVX_COLOUR (grey11, 0xff131619),
        HVX_COLOUR (purple1, 0xffa68bfa), HVX_COLOUR (purple2, 0xff8d7aff), HVX_COLOUR (purple3, 0xff6d29d9),
        HVX_COLOUR (purple4, 0xff541daa),
        HVX_COLOUR (yellow1, 0xfffbcb15), HVX_COLOUR (yellow2, 0xffa78500),
        HVX_COLOUR (orange1, 0xffffa42e), HVX_COLOUR (orange2, 0xffe9680a), HVX_COLOUR (orange3, 0xffb67520),
        HVX_COLOUR (orange4, 0xff885818),
        HVX_COLOUR (blue1, 0xff57a7e1), HVX_COLOUR (blue2, 0xff3676d4), HVX_COLOUR (blue3, 0xff665cea),
        HVX_COLOUR (blue4, 0xff3a4d97),
        HVX_COLOUR (cyan1, 0xff72e0e7), HVX_COLOUR (cyan2, 0xff0dcbe0), HVX_COLOUR (cyan3, 0xff00939e),
        HVX_COLOUR (cyan4, 0xff01666e),
        HVX_COLOUR (pink1, 0xffe69eff), HVX_COLOUR (pink2, 0xffbf85d5), HVX_COLOUR (pink3, 0xff9d55b6),
        HVX_COLOUR (pink4, 0xff6b3b7b),
        HVX_COLOUR (red1, 0xffff4647), HVX_COLOUR (red2, 0xffb63232),
        HVX_COLOUR (green1, 0xff22d47e), HVX_COLOUR (green2, 0xff359566),
        HVX_COLOUR (black, 0xff000000), HVX_COLOUR (white, 0xffffffff),
    };
    // clang-format on

    EXPECT_EQ (std::size (colours), 39u);

    // The name is printed on failure, since the loop gives every row the same source line.
    for (const auto& c : colours)
        EXPECT_EQ (c.colour.getARGB(), c.argb) << c.name;
}

#undef HVX_COLOUR

TEST (Palette, LighterShadeStepsOneShadeUpItsFamilyAndKeepsAlpha)
{
    using namespace HVXPalette;
    // The input's alpha plays no part in the match and is carried over: grey5 at alpha 0x80 is
    // 0x806f788a and becomes 0x80a6aec0. Even at alpha 0 the colour channels count, so purple2
    // must become 0x00a68bfa.
    const struct
    {
        juce::Colour in, expected;
    } cases[] = {
        // the lightest of a family, black, white and colours outside the palette stay
        { grey1, grey1 },
        { purple1, purple1 },
        { yellow1, yellow1 },
        { green1, green1 },
        { black, black },
        { white, white },
        { juce::Colour (0xff123456), juce::Colour (0xff123456) },
        { juce::Colour (0x40123456), juce::Colour (0x40123456) },
        // one step up, in every family
        { grey11, grey10 },
        { grey5, grey4 },
        { grey2, grey1 },
        { purple4, purple3 },
        { yellow2, yellow1 },
        { orange2, orange1 },
        { blue4, blue3 },
        { cyan3, cyan2 },
        { pink4, pink3 },
        { red2, red1 },
        { green2, green1 },
        // a palette colour at another alpha is found, and keeps that alpha
        { grey5.withAlpha ((juce::uint8) 0x80), grey4.withAlpha ((juce::uint8) 0x80) },
        { purple2.withAlpha ((juce::uint8) 0), purple1.withAlpha ((juce::uint8) 0) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (lighterShade (c.in).getARGB(), c.expected.getARGB()) << c.in.toDisplayString (true);
}
} // namespace
