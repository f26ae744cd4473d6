/*
 * Tests a JUCE look-and-feel by calling its methods directly and by letting JUCE's own popup menu
 * use it. The size tests ask for popup row sizes and then open a real menu to confirm that the
 * rows get them. The drawing tests paint scrollbars, menu rows, a tooltip and a lasso into images
 * and probe single pixels. Other tests cover the choice of typeface, the tick shape and the
 * placing of tooltips. Each test creates its own look-and-feel, ahead of the components that use
 * it, so that it outlives them.
 */
#include "gui/foundation/HVXLookAndFeel.h"
#include "gui/foundation/HVXPalette.h"
#include "gui/foundation/HVXTypefaces.h"
#include "support/ComponentRenderer.h"
#include "support/JuceTestEnvironment.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
struct IdealSize
{
    int width, height;
};

// Wraps the two output references in a return value. They start at -1, so a dimension that the
// method leaves unset cannot pass for a real size.
IdealSize idealSize (HVXLookAndFeel& lnf, const juce::String& text, bool separator, int standardHeight)
{
    IdealSize size { -1, -1 };
    lnf.getIdealPopupMenuItemSize (text, separator, standardHeight, size.width, size.height);
    return size;
}

TEST (LookAndFeelPopupSizes, RowsAndSeparatorsFollowTheStandardItemHeight)
{
    HVXLookAndFeel lnf;
    // The expected heights fit 1.5 times the font height for a row and 1.25 times for a header,
    // fractions dropped. With the 17 px font that is 25.5 and 21.25, so 25 and 21. A standard
    // height of 21 caps the font at 16.15 px, which gives 24 and 20. Without a standard height a
    // separator is 10 px.
    const struct
    {
        const char* text;
        bool separator;
        int standardHeight, height;
    } cases[] = {
        { "Low Pass", false, 21, 24 }, // a drop-down's popup caps the 17 px font at 21 / 1.3
        { "", true, 21, 2 },           // a tenth of the standard height, not JUCE's half
        { "Low Pass", false, -1, 25 }, // other menus keep the 17 px font
        { "", true, -1, 10 },
        { "HEADER_Basic", false, -1, 21 }, // JUCE adds half of it to a header: 31
        { "header_Basic", false, -1, 25 }, // the prefix is case-sensitive for sizing
        { "HEADER_Basic", false, 21, 20 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (idealSize (lnf, c.text, c.separator, c.standardHeight).height, c.height);
    }

    EXPECT_EQ (idealSize (lnf, {}, true, 21).width, 50);
}

TEST (LookAndFeelPopupSizes, WidthsMeasureTheGlyphsPlusTwoRowHeights)
{
    HVXLookAndFeel lnf;
    const auto font = lnf.getPopupMenuFont();

    // The glyphs' extent, which for an italic-free text is narrower than the advance sum.
    const auto glyphWidth = HVXLookAndFeel::measureGlyphWidth (font, "Low Pass");
    EXPECT_GT (glyphWidth, 0);
    EXPECT_LE (glyphWidth, (int) std::ceil (font.getStringWidthFloat ("Low Pass")));
    // The margin is two row heights, so it follows the kind of row: 2 x 25 for an item and 2 x 21
    // for a header. An empty text leaves the margin alone, 50.
    EXPECT_EQ (idealSize (lnf, "Low Pass", false, -1).width, glyphWidth + 2 * 25);

    // A header measures only the text after its prefix.
    EXPECT_EQ (idealSize (lnf, "HEADER_Basic", false, -1).width,
               HVXLookAndFeel::measureGlyphWidth (font, "Basic") + 2 * 21);
    EXPECT_EQ (idealSize (lnf, "", false, -1).width, 50);
}

TEST (LookAndFeelPopupSizes, DropDownPopupsAreWiderThanTheBoxWithOneColumn)
{
    HVXLookAndFeel lnf;
    juce::Label label;
    // The minimum width is 1.2 times the box, fraction dropped: 150 gives 180, and 37 gives 44.4
    // and so 44.
    const struct
    {
        int boxWidth, minimumWidth;
    } cases[] = { { 150, 180 }, { 37, 44 }, { 0, 0 } };

    for (const auto& c : cases)
    {
        juce::ComboBox box;
        box.addItem ("One", 1);
        box.addItem ("Two", 2);
        box.setSelectedId (2, juce::dontSendNotification);
        box.setSize (c.boxWidth, 20);

        const auto options = lnf.getOptionsForComboBoxPopupMenu (box, label);
        EXPECT_EQ (options.getMinimumWidth(), c.minimumWidth);
        EXPECT_EQ (options.getTargetComponent(), &box);
        // The selected item is scrolled into view by its id, while the initially selected id stays
        // 0, so no row starts out highlighted.
        EXPECT_EQ (options.getItemThatMustBeVisible(), 2);
        EXPECT_EQ (options.getMaximumNumColumns(), 1);
        EXPECT_EQ (options.getStandardItemHeight(), 21);
        EXPECT_EQ (options.getInitiallySelectedItemId(), 0);
    }
}

// The sizes JUCE's own menu windows give the rows, with the headers it enlarges itself.
TEST (LookAndFeelPopupSizes, AShownMenuHasTheRowHeights)
{
    HVXLookAndFeel lnf;
    juce::Component target;
    target.setBounds (100, 100, 200, 40);
    target.addToDesktop (0);
    target.setVisible (true);

    // A standard height of 0 leaves the sizes at those for -1. The header is 31 in both cases
    // because JUCE asks for its size without the standard height: 21 plus half of it, 10. Starting
    // from the 20 of a capped font it would be 30.
    const struct
    {
        int standardHeight, row, separator, header;
    } cases[] = { { 21, 24, 2, 31 }, { 0, 25, 10, 31 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.standardHeight);
        juce::PopupMenu menu;
        menu.setLookAndFeel (&lnf);
        menu.addSectionHeader ("HEADER_Basic");
        menu.addItem (1, "Low Pass");
        menu.addSeparator();
        menu.addItem (2, "High Pass");

        // The menu opens asynchronously as a new desktop component, so a rise above this count
        // tells that it is there. The newest component is then the last in the desktop's list.
        const auto before = juce::Desktop::getInstance().getNumComponents();
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target).withStandardItemHeight (c.standardHeight));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return juce::Desktop::getInstance().getNumComponents() > before; }, 2000));

        auto* window = juce::Desktop::getInstance().getComponent (juce::Desktop::getInstance().getNumComponents() - 1);
        juce::Array<int> heights;

        // Heights are copied before the menu is dismissed, since its window and rows are deleted
        // after that.
        for (auto* child : window->getChildren())
            heights.add (child->getHeight());

        juce::PopupMenu::dismissAllActiveMenus();
        // Waits until the window has gone, so that the next round counts from the right number and
        // does not pick up the old menu.
        pumpMessagesUntil ([&] { return juce::Desktop::getInstance().getNumComponents() == before; }, 2000);

        EXPECT_EQ (heights, juce::Array<int> ({ c.header, c.row, c.separator, c.row }));
    }
}

//==============================================================================
juce::Image renderScrollbar (HVXLookAndFeel& lnf, bool vertical, bool mouseOver, bool mouseDown)
{
    juce::ScrollBar bar (vertical);
    bar.setLookAndFeel (&lnf);
    juce::Image image (juce::Image::ARGB, 200, 200, true);
    juce::Graphics g (image);

    if (vertical)
        lnf.drawScrollbar (g, bar, 0, 0, 6, 200, true, 50, 60, mouseOver, mouseDown);
    else
        lnf.drawScrollbar (g, bar, 0, 0, 200, 6, false, 50, 60, mouseOver, mouseDown);

    bar.setLookAndFeel (nullptr);
    return image;
}

TEST (LookAndFeelScrollbar, AHoveredThumbIsBrightenedAndPressingChangesNothingFurther)
{
    HVXLookAndFeel lnf;
    const juce::Colour hovered (163, 148, 255);
    // The last row presses without hovering and keeps the plain colour: the hover flag alone
    // decides the brightening.
    const struct
    {
        bool vertical, mouseOver, mouseDown;
        juce::Colour thumb;
    } cases[] = {
        { true, false, false, HVXPalette::purple2 },
        { true, true, false, hovered },
        { true, true, true, hovered },
        { false, true, false, hovered },
        { false, false, true, HVXPalette::purple2 },
    };

    for (const auto& c : cases)
    {
        const auto image = renderScrollbar (lnf, c.vertical, c.mouseOver, c.mouseDown);
        // 80 is the middle of the thumb from 50 to 110, 20 lies on the bare track before it, and 3
        // is the middle of the 6 px thickness.
        const auto thumbCentre = c.vertical ? juce::Point<float> (3, 80) : juce::Point<float> (80, 3);
        const auto trackPoint = c.vertical ? juce::Point<float> (3, 20) : juce::Point<float> (20, 3);
        EXPECT_TRUE (pixelsMatch (image, 1.0f, { { thumbCentre.x, thumbCentre.y, c.thumb }, { trackPoint.x, trackPoint.y, HVXPalette::grey1 } }));
    }
}

TEST (LookAndFeelScrollbar, TheTrackIsAPillOrAnEllipse)
{
    HVXLookAndFeel lnf;
    const auto vertical = renderScrollbar (lnf, true, false, false);
    const auto horizontal = renderScrollbar (lnf, false, false, false);
    const auto clear = juce::Colours::transparentBlack;

    // The vertical pill's corners are round over 3 px; the horizontal track's corners reach 100 px.
    EXPECT_TRUE (pixelsMatch (vertical, 1.0f, { { 0, 0, clear, 8 }, { 0, 199, clear, 8 }, { 3, 180, HVXPalette::grey1 } }));
    // At x 10 the ellipse, with half axes 100 and 3, reaches only about 1.3 px either side of the
    // middle, so rows 0 and 5 are both clear. At x 180 it still covers row 3.
    EXPECT_TRUE (pixelsMatch (horizontal, 1.0f, { { 10, 0, clear }, { 10, 5, clear }, { 180, 3, HVXPalette::grey1 } }));
    EXPECT_EQ (lnf.getDefaultScrollbarWidth(), 6);
}

TEST (LookAndFeelTypefaces, OnlyInterInTheProductsStylesGetsTheEmbeddedFace)
{
    HVXLookAndFeel lnf;
    // Name and style must both match, case included. The embedded face is a SemiBold, so a request
    // for Inter in Medium or Regular gets that same face.
    const struct
    {
        const char* name;
        const char* style;
        bool embedded;
    } cases[] = {
        { "Inter", "SemiBold", true },
        { "Inter", "Medium", true },
        { "Inter", "Regular", true },
        { "Inter", "Bold", false },
        { "inter", "SemiBold", false },
        { "DejaVu Sans", "Book", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " " + c.style);
        const auto typeface = lnf.getTypefaceForFont (juce::Font (c.name, c.style, 12.0f));
        EXPECT_EQ (typeface.get() == HVXTypefaces::uiTypeface().get(), c.embedded);
    }
}

TEST (LookAndFeelShapes, TheTickIsACircleOfTheHeight)
{
    HVXLookAndFeel lnf;
    // A height of zero or less falls back to 10 px, so the shape is never empty.
    const struct
    {
        float height;
        juce::Rectangle<float> bounds;
    } cases[] = {
        { 7.0f, { 0, 0, 7, 7 } }, { 0.0f, { 0, 0, 10, 10 } }, { -3.0f, { 0, 0, 10, 10 } }
    };

    for (const auto& c : cases)
        EXPECT_EQ (lnf.getTickShape (c.height).getBounds(), c.bounds) << c.height;
}

//==============================================================================
TEST (LookAndFeelTooltip, TheWindowIsTheLayoutPlusItsMarginsAndOpensTowardsTheMiddle)
{
    HVXLookAndFeel lnf;
    const juce::String tip ("Cutoff frequency");
    const auto layout = HVXLookAndFeel::makeTooltipLayout (tip);
    // The margins add 23 px to the width and 15 px to the height, with fractions dropped.
    const auto w = (int) (layout.getWidth() + 23.0f);
    const auto h = (int) (layout.getHeight() + 15.0f);
    const juce::Rectangle<int> parent (0, 0, 800, 600);

    // In the half right of the parent's centre the tip opens to the left, its right edge 12 px
    // from the mouse; otherwise it starts 24 px to the right. Vertically the gap is 6 px, above
    // the mouse in the lower half and below it in the upper. The mouse at (790, 5) mixes the two:
    // left of it, and down to y 11.
    const struct
    {
        juce::Point<int> mouse;
        juce::Rectangle<int> parentArea, expected;
    } cases[] = {
        { { 500, 500 }, parent, { 500 - (w + 12), 500 - (h + 6), w, h } },
        { { 100, 100 }, parent, { 124, 106, w, h } },
        { { 790, 5 }, parent, { 790 - (w + 12), 11, w, h } },
        { { 90, 40 }, { 0, 0, 200, 100 }, { juce::jmin (114, 200 - w), 46, w, h } }, // pushed back inside
        { { 10, 10 }, { 0, 0, w - 20, h - 5 }, { 0, 0, w - 20, h - 5 } },            // cut to a small parent
    };

    for (const auto& c : cases)
        EXPECT_EQ (lnf.getTooltipBounds (tip, c.mouse, c.parentArea), c.expected) << c.mouse.toString();
}

TEST (LookAndFeelTooltip, LongTipsWrapAt350PixelsWithLineSpacing)
{
    HVXLookAndFeel lnf;
    const juce::String longTip ("Spread moves the cutoff frequencies of the left and right channels apart, so that "
                                "the filter opens wider on one side than on the other while the morph control "
                                "reshapes both.");
    const auto layout = HVXLookAndFeel::makeTooltipLayout (longTip);
    ASSERT_GE (layout.getNumLines(), 2);
    EXPECT_LE (layout.getWidth(), 350.0f);
    // The widest layout plus the margin: 350 + 23 = 373.
    EXPECT_LE (lnf.getTooltipBounds (longTip, { 10, 10 }, { 0, 0, 2000, 2000 }).getWidth(), 373);

    const auto& first = layout.getLine (0);
    const auto& second = layout.getLine (1);
    // The distance between baselines is the first line's own height plus 3 px of extra spacing.
    EXPECT_NEAR (second.lineOrigin.y - first.lineOrigin.y, first.ascent + first.descent + first.leading + 3.0f, 0.01f);
}

// Pictures of a menu panel with its kinds of rows, a tooltip and a lasso, to look at after a run.
TEST (LookAndFeelRenders, MenuTooltipAndLasso)
{
    HVXLookAndFeel lnf;
    const auto sharp = juce::String::charToString (0x266F);

    // The rows are stacked without gaps, using the drop-down heights of the tests above: 31 for
    // the header, 24 for an item and 2 for the separator, so each y is the previous y plus its
    // height. The flags after the area are separator, active, highlighted, ticked and submenu, in
    // that order.
    PaintedComponent menu (180, 170, [&] (juce::Graphics& g) {
        lnf.drawPopupMenuBackground (g, 180, 170);
        lnf.drawPopupMenuSectionHeader (g, { 0, 4, 180, 31 }, "HEADER_Basic");
        lnf.drawPopupMenuItem (g, { 0, 35, 180, 24 }, false, true, false, true, false, "Low Pass", {}, nullptr, nullptr);
        lnf.drawPopupMenuItem (g, { 0, 59, 180, 24 }, false, true, true, false, true, "C" + sharp + " Comb", {}, nullptr, nullptr);
        lnf.drawPopupMenuItem (g, { 0, 83, 180, 2 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
        lnf.drawPopupMenuItem (g, { 0, 85, 180, 24 }, false, false, true, false, false, "Inactive", {}, nullptr, nullptr);
        lnf.drawPopupMenuItem (g, { 0, 109, 180, 24 }, false, false, false, true, false, "Ticked inactive", {}, nullptr, nullptr);
        lnf.drawPopupMenuItem (g, { 0, 133, 180, 24 }, false, true, false, false, false, "Save", "Ctrl+S", nullptr, nullptr);
    });
    const auto pictures = renderComponentAtBothScales (menu, "LookAndFeel_menu");

    // Highlighted row: grey1 panel behind; ticked row: a grey1 dot in the tick column (x 10..27).
    EXPECT_TRUE (pixelsMatch (pictures.scale1, 1.0f, { { 100, 62, HVXPalette::grey1, 3 }, { 22.5f, 47, HVXPalette::grey1, 40 } }));

    const juce::String tip ("Resonance: how strongly the filter rings at its cutoff.");
    // The drawing gets the size that getTooltipBounds worked out for the same text, so the picture
    // shows how the text fits its margins.
    const auto bounds = lnf.getTooltipBounds (tip, { 10, 10 }, { 0, 0, 800, 600 });
    PaintedComponent tooltip (bounds.getWidth(), bounds.getHeight(),
                              [&] (juce::Graphics& g) { lnf.drawTooltip (g, tip, bounds.getWidth(), bounds.getHeight()); });
    renderComponentAtBothScales (tooltip, "LookAndFeel_tooltip");

    juce::Component lassoArea;
    lassoArea.setSize (60, 40);
    PaintedComponent lasso (60, 40, [&] (juce::Graphics& g) { lnf.drawLasso (g, lassoArea); });
    const auto lassoPictures = renderComponentAtBothScales (lasso, "LookAndFeel_lasso");
    // The probe is in the top pixel row, where the outline of the lasso runs.
    EXPECT_TRUE (pixelsMatch (lassoPictures.scale1, 1.0f, { { 30, 0.5f, HVXPalette::red1, 40 } }));
}
} // namespace
