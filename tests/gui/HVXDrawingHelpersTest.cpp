/*
 * Draws with the free functions of the hvx namespace and checks what comes out, either as pixels
 * or, for symbol text and ring paths, on the returned object itself. A test that needs a single
 * picture hands a painter lambda to paintOnce; one that looks at edges finer than a pixel renders
 * at scale 1 and scale 2. The images then go to pixelsMatch with a list of points in logical
 * coordinates, the colour expected at each and, where given, a tolerance. Tests share only the two
 * constant sign strings and build their own canvases. The last one puts the helpers together on
 * one sheet.
 */
#include "gui/foundation/HVXDrawingHelpers.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"
#include "gui/foundation/HVXTypefaces.h"
#include "support/ComponentRenderer.h"

#include <gtest/gtest.h>

#include <set>

using varnel::test::PaintedComponent;
using varnel::test::pixelsMatch;

namespace
{
// Built from code points, so the result does not depend on how the compiler reads non-ASCII
// characters in a source file.
const juce::String sharp = juce::String::charToString (0x266F);
const juce::String flat = juce::String::charToString (0x266D);

// Renders at scale 1, so a logical coordinate is also a pixel index in the returned image. The
// painter runs before this function returns, which is why callers may capture their locals by
// reference.
juce::Image paintOnce (int width, int height, const std::function<void (juce::Graphics&)>& painter)
{
    PaintedComponent canvas (width, height, painter);
    return varnel::test::renderComponent (canvas, 1.0f);
}

// Both ends are opaque greys, so a single colour channel tells the position in the gradient: red
// 128 is about halfway. Only the distance between the two points varies, because the table size
// depends on it.
juce::ColourGradient blackToWhite (float distance)
{
    return { juce::Colours::black, 0.0f, 0.0f, juce::Colours::white, distance, 0.0f, false };
}

TEST (DrawingHelpers, SymbolTextPutsOnlyTheSignsInTheSymbolFaceAtTwoThirdsHeight)
{
    const auto font = juce::Font (HVXTypefaces::uiTypeface()).withHeight (12.0f);
    const auto colour = HVXPalette::grey2;

    // A stretch of text with one face. The end is exclusive: { 1, 2, true } covers the second
    // character alone.
    struct Run
    {
        int start, end;
        bool symbol;
    };
    const struct
    {
        juce::String text;
        std::vector<Run> runs;
    } cases[] = {
        { "F" + sharp + "3", { { 0, 1, false }, { 1, 2, true }, { 2, 3, false } } },
        { "B" + flat, { { 0, 1, false }, { 1, 2, true } } },
        { sharp + flat + "x", { { 0, 2, true }, { 2, 3, false } } }, // neighbouring signs share a run
        { "Cutoff", { { 0, 6, false } } },
        { "", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto text = hvx::makeSymbolText (c.text, font, colour);
        EXPECT_EQ (text.getText(), c.text);
        // Must stop the test on a mismatch, since the loop below indexes the expected runs by the
        // actual attribute count. The empty text expects no attribute at all.
        ASSERT_EQ ((size_t) text.getNumAttributes(), c.runs.size());

        for (int i = 0; i < text.getNumAttributes(); ++i)
        {
            const auto& run = text.getAttribute (i);
            const auto& expected = c.runs[(size_t) i];
            EXPECT_EQ (run.range, juce::Range<int> (expected.start, expected.end));
            EXPECT_EQ (run.colour, colour);
            // Typefaces are compared by pointer, so another face object that merely has the same
            // name would fail here.
            EXPECT_EQ (run.font.getTypefacePtr(), expected.symbol ? HVXTypefaces::symbolTypeface() : HVXTypefaces::uiTypeface());
            EXPECT_FLOAT_EQ (run.font.getHeight(), expected.symbol ? 8.0f : 12.0f);
        }
    }
}

TEST (DrawingHelpers, FadedLineIsFullGreyOverItsMiddleFifth)
{
    PaintedComponent canvas (120, 12, [] (juce::Graphics& g) { hvx::drawFadedLine (g, 6.0f, 10.0f, 110.0f, HVXPalette::grey5.withAlpha ((juce::uint8) 0)); });
    const auto rendered = varnel::test::renderComponentAtBothScales (canvas, "faded-line");

    // The line is one logical pixel thick, centred on y 6: at scale 2 it fills device rows 11 and 12.
    const auto fullGrey = HVXPalette::grey5;
    EXPECT_TRUE (pixelsMatch (rendered.scale2, 2.0f, {
                                                         { 50.5f, 6.0f, fullGrey },
                                                         { 60.0f, 6.0f, fullGrey },
                                                         { 69.5f, 6.0f, fullGrey },
                                                         { 30.0f, 6.0f, fullGrey.withAlpha ((juce::uint8) 128), 12 },
                                                         { 10.25f, 6.0f, juce::Colours::transparentBlack, 6 },
                                                         { 109.75f, 6.0f, juce::Colours::transparentBlack, 6 },
                                                         { 60.0f, 3.0f, juce::Colours::transparentBlack, 0 },
                                                     }));
    // At scale 1 the line covers y 5.5 to 6.5, half of pixel row 5 and half of row 6, so the same
    // line shows at half alpha.
    EXPECT_TRUE (pixelsMatch (rendered.scale1, 1.0f, { { 60.0f, 6.0f, fullGrey.withAlpha ((juce::uint8) 128), 4 } }));
}

// The colour table follows the distance between the gradient's points: 3 entries per pixel of
// distance, at most 256 for two colours.
TEST (DrawingHelpers, ConicGradientUsesJucesTableSize)
{
    // 10 px give 10 x 3 = 30 entries; 200 px would give 600 and are cut to 256; 0.2 px gives 0.6,
    // and the table must still hold one entry.
    const struct
    {
        float distance;
        size_t levels;
    } cases[] = { { 10.0f, 30 }, { 200.0f, 256 }, { 0.2f, 1 } };

    for (const auto& c : cases)
    {
        const auto image = paintOnce (66, 66, [&c] (juce::Graphics& g) { hvx::fillConicGradient (g, blackToWhite (c.distance), { 0, 0, 66, 66 }, 0.0f); });
        // The picture is grey, so the number of distinct red values is the number of table entries
        // that reached a pixel.
        std::set<juce::uint8> levels;

        for (int y = 0; y < 66; ++y)
            for (int x = 0; x < 66; ++x)
                levels.insert (image.getPixelAt (x, y).getRed());

        // A 66-pixel square does not reach every one of 256 angles' entries; it reaches most.
        if (c.levels == 256)
            EXPECT_GT (levels.size(), 200u);
        else
            EXPECT_EQ (levels.size(), c.levels) << c.distance;
    }
}

TEST (DrawingHelpers, ConicGradientRunsClockwiseFromTheLeftAndTurnsWithTheOffset)
{
    // Positions round the centre (33, 33): left 0, top 0.25, right 0.5, bottom 0.75 of the table.
    const auto grey = [] (int level) { return juce::Colour::greyLevel ((float) level / 255.0f); };
    // The position read at a point is its place on the circle plus offset x 0.8, wrapped at 1.
    // With 0.3125 the left reads 0 + 0.25, level 64, and the bottom reads 0.75 + 0.25, which wraps
    // to level 0.
    const struct
    {
        float offset;
        int left, top, right, bottom;
    } cases[] = {
        { 0.0f, 0, 64, 128, 191 },
        { 0.3125f, 64, 128, 191, 0 }, // a quarter turn (0.3125 x 0.8)
        { 1.25f, 0, 64, 128, 191 },   // a whole turn
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.offset);
        const auto image = paintOnce (66, 66, [&c] (juce::Graphics& g) { hvx::fillConicGradient (g, blackToWhite (200.0f), { 0, 0, 66, 66 }, c.offset); });
        EXPECT_TRUE (pixelsMatch (image, 1.0f, {
                                                   { 5.0f, 33.0f, grey (c.left), 1 },
                                                   { 33.0f, 5.0f, grey (c.top), 1 },
                                                   { 61.0f, 33.0f, grey (c.right), 1 },
                                                   { 33.0f, 61.0f, grey (c.bottom), 1 },
                                               }));
    }
}

// The area covers x 10 to 29 and y 20 to 29. The four clear probes lie on the first pixel beyond
// each side, with tolerance 0, so a spill of one pixel fails. The area is not square, and its own
// centre is still the one the angles turn round.
TEST (DrawingHelpers, ConicGradientDrawsAtItsAreaOnly)
{
    const auto image = paintOnce (40, 40, [] (juce::Graphics& g) { hvx::fillConicGradient (g, blackToWhite (200.0f), { 10, 20, 20, 10 }, 0.0f); });
    EXPECT_TRUE (pixelsMatch (image, 1.0f, {
                                               // clang-format off
        { 9.0f, 25.0f, juce::Colours::transparentBlack, 0 }, { 30.0f, 25.0f, juce::Colours::transparentBlack, 0 },
        { 20.0f, 19.0f, juce::Colours::transparentBlack, 0 }, { 20.0f, 30.0f, juce::Colours::transparentBlack, 0 },
        { 29.0f, 25.0f, juce::Colour::greyLevel (128.0f / 255.0f), 2 }, // right of the centre (20, 25)
    }));
    // clang-format on
}

// Outline and fill have gradients of their own, one palette step apart, so the probes at 0.5 and
// 1.5 px from an edge tell the one from the other. The corner probe is about 7.8 px from the arc's
// centre at (6, 6), beyond the 6 px radius, and so stays clear.
TEST (DrawingHelpers, GradientPanelFillsFromGrey6ToGrey8WithAnOutline)
{
    PaintedComponent canvas (100, 60, [] (juce::Graphics& g) { hvx::drawGradientPanel (g, { 0, 0, 100, 60 }, 6.0f); });
    const auto rendered = varnel::test::renderComponentAtBothScales (canvas, "gradient-panel");

    for (const auto& [image, scale] : { std::pair { rendered.scale1, 1.0f }, std::pair { rendered.scale2, 2.0f } })
    {
        SCOPED_TRACE (scale);
        EXPECT_TRUE (pixelsMatch (image, scale, {
                                                    { 50.0f, 0.5f, HVXPalette::grey5, 3 },  // outline, top
                                                    { 50.0f, 59.5f, HVXPalette::grey7, 3 }, // outline, bottom
                                                    { 50.0f, 1.5f, HVXPalette::grey6, 3 },  // fill, top
                                                    { 50.0f, 58.5f, HVXPalette::grey8, 3 }, // fill, bottom
                                                    { 50.0f, 30.0f, HVXPalette::grey6.interpolatedWith (HVXPalette::grey8, 0.5f), 3 },
                                                    { 0.5f, 0.5f, juce::Colours::transparentBlack, 24 }, // the rounded corner
                                                }));
    }
}

TEST (DrawingHelpers, InnerShadowDarkensInsideAlongTheTopAndNothingOutside)
{
    juce::Path shape;
    shape.addRoundedRectangle (10.0f, 10.0f, 60.0f, 40.0f, 8.0f);

    // Only the shadow is drawn, not the shape, so each alpha read below belongs to the shadow
    // alone. The shape spans x 10 to 70 and y 10 to 50: row 10 is its first inside row and row 49
    // its last.
    const auto image = paintOnce (80, 60, [&shape] (juce::Graphics& g) { hvx::drawInnerShadow (g, shape, juce::Colours::black); });
    const auto alphaAt = [&image] (int x, int y) { return (int) image.getPixelAt (x, y).getAlpha(); };

    EXPECT_GT (alphaAt (40, 10), 100);              // along the top edge, inside
    EXPECT_GT (alphaAt (40, 10), alphaAt (40, 49)); // the shadow falls one pixel down: the top is darker
    EXPECT_GT (alphaAt (10, 30), 30);               // the sides get some too
    EXPECT_EQ (alphaAt (40, 30), 0);                // not in the middle
    EXPECT_EQ (alphaAt (40, 8), 0);                 // and nothing outside the path
    EXPECT_EQ (alphaAt (75, 30), 0);
}

// With radii 32.5 and 33.5 the crescent is 1 px wide at its middle, where a distance of 33 from
// the centre is inside and 32 is not. The angle is in radians; since y grows downwards, adding
// half pi moves the middle from the right to the bottom.
TEST (DrawingHelpers, HalfRingIsACrescentAlongTheRimTurnedClockwise)
{
    constexpr float cx = 40.0f, cy = 40.0f;
    const auto crescent = hvx::createHalfRingPath (cx, cy, 32.5f, 33.5f, 0.0f);

    EXPECT_TRUE (crescent.contains (cx + 33.0f, cy)); // widest across the middle, on the right
    EXPECT_FALSE (crescent.contains (cx + 32.0f, cy));
    EXPECT_FALSE (crescent.contains (cx - 33.0f, cy));
    EXPECT_FALSE (crescent.contains (cx + 10.0f, cy + 33.0f)); // pointed at the ends

    const auto turned = hvx::createHalfRingPath (cx, cy, 32.5f, 33.5f, juce::MathConstants<float>::halfPi);
    EXPECT_TRUE (turned.contains (cx, cy + 33.0f)); // a quarter turn clockwise on screen
    EXPECT_FALSE (turned.contains (cx + 33.0f, cy));

    // Equal radii trace the half circle out and back: nothing to fill.
    const auto flat = hvx::createHalfRingPath (cx, cy, 33.5f, 33.5f, 0.0f);
    // Within this test flat is the path and hides the flat-sign string of the same name.
    const auto image = paintOnce (80, 80, [&flat] (juce::Graphics& g) { g.setColour (juce::Colours::white); g.fillPath (flat); });
    auto darkest = 0;

    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            darkest = juce::jmax (darkest, (int) image.getPixelAt (x, y).getAlpha());

    // A limit instead of 0 leaves room for faint traces of anti-aliasing along the doubled edge.
    EXPECT_LT (darkest, 16);
}

// A sheet of every helper, kept as pictures at both scales to look at; its probes check that each
// piece landed where it was drawn.
TEST (DrawingHelpers, SheetOfSurfaces)
{
    PaintedComponent sheet (320, 120, [] (juce::Graphics& g) {
        g.fillAll (HVXPalette::grey10);
        hvx::drawGradientPanel (g, { 10, 10, 90, 60 }, 8.0f);

        juce::Path knob;
        knob.addEllipse (120.0f, 10.0f, 66.0f, 66.0f);
        // The clip to the knob must end before the rings are drawn: they reach a radius of 33.5
        // and the knob only 33, so a clip left in place would shave their outer edge.
        g.saveState();
        g.reduceClipRegion (knob);
        // The first and last colours are equal, so no seam shows where the end of the table meets
        // its start. The 33 px distance gives 99 entries.
        juce::ColourGradient sheen (HVXPalette::grey9, 0.0f, 0.0f, HVXPalette::grey9, 33.0f, 0.0f, false);
        sheen.addColour (0.5, HVXPalette::grey3);
        hvx::fillConicGradient (g, sheen, { 120, 10, 66, 66 }, 0.1f);
        g.restoreState();
        hvx::drawInnerShadow (g, knob, juce::Colour (0x40000000));
        g.setColour (HVXPalette::purple2);
        // The two crescents are half a turn apart: a quarter of pi puts the purple one at the
        // lower right, 1.25 pi the grey one at the upper left.
        g.fillPath (hvx::createHalfRingPath (153.0f, 43.0f, 32.5f, 33.5f, juce::MathConstants<float>::pi / 4.0f));
        g.setColour (HVXPalette::grey1.withAlpha (0.5f));
        g.fillPath (hvx::createHalfRingPath (153.0f, 43.0f, 32.5f, 33.5f, juce::MathConstants<float>::pi * 1.25f));

        hvx::drawFadedLine (g, 90.0f, 200.0f, 310.0f, HVXPalette::grey5.withAlpha ((juce::uint8) 0));
        hvx::makeSymbolText ("C" + sharp + "3  E" + flat + "4", HVXFonts::text14(), HVXPalette::grey2)
            .draw (g, { 200.0f, 20.0f, 110.0f, 30.0f });
    });

    const auto rendered = varnel::test::renderComponentAtBothScales (sheet, "drawing-helpers");
    // The probes are the sheet's background, the centre of the panel (10 + 45, 10 + 30), where its
    // gradient is halfway, and the middle of the faded line between x 200 and 310.
    EXPECT_TRUE (pixelsMatch (rendered.scale2, 2.0f, {
                                                         { 5.0f, 5.0f, HVXPalette::grey10 },
                                                         { 55.0f, 40.0f, HVXPalette::grey6.interpolatedWith (HVXPalette::grey8, 0.5f), 4 },
                                                         { 255.0f, 90.0f, HVXPalette::grey5, 4 },
                                                     }));
}
} // namespace
