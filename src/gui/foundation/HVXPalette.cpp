/*
 * Finds a colour's lighter neighbour by searching tables that are built on the first call and
 * kept; since the answer is the entry before the match, each table must stay sorted from light to
 * dark.
 */
#include "gui/foundation/HVXPalette.h"

#include <array>
#include <vector>

namespace HVXPalette
{
namespace
{
using Family = std::vector<juce::Colour>;

// In the order the lighter-shade walk visits them, each from lightest to darkest.
const std::array<Family, 9>& families()
{
    static const std::array<Family, 9> all {
        Family { grey1, grey2, grey3, grey4, grey5, grey6, grey7, grey8, grey9, grey10, grey11 },
        Family { purple1, purple2, purple3, purple4 },
        Family { yellow1, yellow2 },
        Family { orange1, orange2, orange3, orange4 },
        Family { blue1, blue2, blue3, blue4 },
        Family { cyan1, cyan2, cyan3, cyan4 },
        Family { pink1, pink2, pink3, pink4 },
        Family { red1, red2 },
        Family { green1, green2 },
    };
    return all;
}
} // namespace

juce::Colour lighterShade (juce::Colour colour)
{
    // The entries are opaque, so the match needs full alpha: 0x80e4e4eb matches grey2 and returns
    // as 0x80f2f2f5.
    const auto opaque = colour.withAlpha ((juce::uint8) 0xff);

    // Starting at 1 keeps n - 1 valid and lets a lightest member fall through unchanged.
    for (const auto& family : families())
        for (size_t n = 1; n < family.size(); ++n)
            if (family[n] == opaque)
                return family[n - 1].withAlpha (colour.getAlpha());

    return colour;
}
} // namespace HVXPalette
