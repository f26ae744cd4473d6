/*
 * Checks the typefaces made from embedded font data and the preset fonts built on them. The
 * typeface tests look at names, styles, glyph outlines and advances, and feed broken data to the
 * loader. The preset test then compares each font with the typeface it should carry, down to the
 * same object. Glyph coverage is judged by drawing: outlineOf turns a character into a path string
 * and hasOwnGlyph compares it with the outline of a character the face is taken not to have.
 */
#include "HVXAssets.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXTypefaces.h"

#include <gtest/gtest.h>

namespace
{
const juce::String sharpSign = juce::String::charToString (0x266F);
const juce::String flatSign = juce::String::charToString (0x266D);

// Height and origin are fixed, so two characters give equal strings exactly when the face draws
// them with the same outline.
juce::String outlineOf (const juce::Typeface::Ptr& typeface, const juce::String& character)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (juce::Font (typeface).withHeight (20.0f), character, 0.0f, 0.0f);
    juce::Path outline;
    glyphs.createPath (outline);
    return outline.toString();
}

// A face without the character draws its missing-glyph box, the same as for a private-use code.
bool hasOwnGlyph (const juce::Typeface::Ptr& typeface, const juce::String& character)
{
    return outlineOf (typeface, character) != outlineOf (typeface, juce::String::charToString (0xE0FF));
}

TEST (Typefaces, AreMadeFromTheEmbeddedFontsOnce)
{
    const struct
    {
        // An array row holds the handle by reference, so the checks below see the accessor's own
        // result.
        const juce::Typeface::Ptr& typeface;
        const char* family;
        const char* style;
    } cases[] = {
        { HVXTypefaces::uiTypeface(), "Inter", "SemiBold" },
        { HVXTypefaces::displayTypeface(), "Karmilla", "Bold" },
        { HVXTypefaces::symbolTypeface(), "DejaVu Sans", "Book" },
        { HVXTypefaces::monoTypeface(), "Inconsolata", "Medium" },
    };

    for (const auto& c : cases)
    {
        // Has to stop the test on an empty handle, because the next checks dereference it.
        ASSERT_NE (c.typeface, nullptr) << c.family;
        EXPECT_EQ (c.typeface->getName(), c.family);
        EXPECT_EQ (c.typeface->getStyle(), c.style);
    }

    // Two calls must give the same object, not two equal ones; the preset test below relies on
    // this when it compares pointers.
    EXPECT_EQ (HVXTypefaces::uiTypeface().get(), HVXTypefaces::uiTypeface().get());
}

// The labels route the accidentals to the symbol face: it must draw them itself.
TEST (Typefaces, TheSymbolFaceDrawsSharpAndFlat)
{
    for (const auto& sign : { sharpSign, flatSign })
        EXPECT_TRUE (hasOwnGlyph (HVXTypefaces::symbolTypeface(), sign));

    EXPECT_TRUE (hasOwnGlyph (HVXTypefaces::uiTypeface(), "A"));
}

// A narrow and a wide letter, four of each, give the same total only if their advances match. The
// preset has no extra kerning that could blur the comparison.
TEST (Typefaces, TheMonospacedFaceHasOneAdvanceForEveryCharacter)
{
    const auto font = HVXFonts::mono12();
    EXPECT_FLOAT_EQ (font.getStringWidthFloat ("iiii"), font.getStringWidthFloat ("WWWW"));
}

TEST (Typefaces, DataThatHoldsNoFontGivesAnEmptyHandle)
{
    // sizeof counts the terminating zero, so 18 bytes are passed. The null pointer below comes
    // with a size of 100: the loader must look at the pointer before it reads anything.
    const char garbage[] = "not a font at all";
    EXPECT_EQ (HVXTypefaces::createFromFontData (garbage, sizeof (garbage)), nullptr);
    EXPECT_EQ (HVXTypefaces::createFromFontData (nullptr, 100), nullptr);

    // A real font cut short: its table directory points past the end of the data.
    EXPECT_EQ (HVXTypefaces::createFromFontData (HVXAssets::uiFont_ttf, 4096), nullptr);
    // The same data at its full size loads, which shows that the cut alone made the call above
    // fail.
    EXPECT_NE (HVXTypefaces::createFromFontData (HVXAssets::uiFont_ttf, (size_t) HVXAssets::uiFont_ttfSize), nullptr);
}

TEST (Fonts, PresetsCarryTheirTypefacePointHeightAndKerning)
{
    // The kerning factor is a share of the font height. Apart from mono12 the values are 0.2
    // divided by the point height, rounded to four decimals: 0.2 / 8 = 0.025 and 0.2 / 12 =
    // 0.0167. The added space thus stays nearly the same at every size.
    const struct
    {
        const char* name;
        const juce::Font& font;
        const juce::Typeface::Ptr& typeface;
        float pointHeight, kerning;
    } cases[] = {
        { "text8", HVXFonts::text8(), HVXTypefaces::uiTypeface(), 8.0f, 0.025f },
        { "text10", HVXFonts::text10(), HVXTypefaces::uiTypeface(), 10.0f, 0.02f },
        { "text12", HVXFonts::text12(), HVXTypefaces::uiTypeface(), 12.0f, 0.0167f },
        { "text14", HVXFonts::text14(), HVXTypefaces::uiTypeface(), 14.0f, 0.0143f },
        { "text40", HVXFonts::text40(), HVXTypefaces::uiTypeface(), 40.0f, 0.005f },
        { "display16", HVXFonts::display16(), HVXTypefaces::displayTypeface(), 16.0f, 0.0125f },
        { "display20", HVXFonts::display20(), HVXTypefaces::displayTypeface(), 20.0f, 0.01f },
        { "mono12", HVXFonts::mono12(), HVXTypefaces::monoTypeface(), 12.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.font.getTypefacePtr().get(), c.typeface.get());
        EXPECT_EQ (c.font.getTypefaceName(), c.typeface->getName());
        EXPECT_EQ (c.font.getTypefaceStyle(), c.typeface->getStyle());
        // Points are converted from the font's height, so rounding is allowed for; the kerning is
        // stored as given and compared exactly.
        EXPECT_NEAR (c.font.getHeightInPoints(), c.pointHeight, 1.0e-4f);
        EXPECT_EQ (c.font.getExtraKerningFactor(), c.kerning);
        EXPECT_FALSE (c.font.isUnderlined());
        EXPECT_EQ (c.font.getHorizontalScale(), 1.0f);
    }

    // Literal names, because the loop compares a font only with its own typeface and would not
    // notice if both were wrong together.
    EXPECT_EQ (HVXFonts::text10().getTypefaceName(), "Inter");
    EXPECT_EQ (HVXFonts::text10().getTypefaceStyle(), "SemiBold");
}
} // namespace
