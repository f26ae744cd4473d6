/*
 * Supplies the shared drawing and measuring for JUCE's widgets: scrollbars, text fields, alerts,
 * popup menus, tooltips and the lasso. JUCE calls the overrides when it sizes or paints a widget,
 * and several of them read back colours that the constructor has set. Menu rows and tooltips are
 * measured in one method and painted in another, so the two halves share constants, fonts or a
 * layout helper; changing one half alone can make text outgrow its box. The menu panel and the
 * tooltip share fillAndOutline for their gradient fill and border.
 */
#include "gui/foundation/HVXLookAndFeel.h"

#include "gui/foundation/HVXDrawingHelpers.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"
#include "gui/foundation/HVXTypefaces.h"
#include "gui/foundation/HVXWindowPlacement.h"

#include <cmath>

namespace
{
constexpr float scrollbarHoverBrightening = 0.25f;
constexpr float tickCircleSize = 10.0f;
constexpr float lassoCornerSize = 4.0f;
// 38 of 255, about 15 per cent, so what lies under the lasso stays visible.
constexpr juce::uint8 lassoFillAlpha = 0x26;
constexpr float panelCornerSize = 8.0f;
constexpr float highlightCornerSize = 8.0f;
constexpr float rowInsetFraction = 0.05f;
constexpr int maxTextColumnInset = 5;
constexpr int textColumnInsetDivisor = 20;
// Used by getIdealPopupMenuItemSize and drawPopupMenuItem alike to cap the menu font; change it
// for both or the measured rows no longer suit the drawn ones.
constexpr float popupFontHeightDivisor = 1.3f;
constexpr float tickAreaInset = 4.0f;
constexpr float tickAreaSideFraction = 0.2f;
constexpr float iconGapFraction = 0.5f;
constexpr float arrowHeightFraction = 0.6f;
constexpr float arrowThickness = 1.5f;
constexpr int textRightGap = 3;
constexpr float shortcutHeightFactor = 0.75f;
constexpr float shortcutHorizontalScale = 0.95f;
constexpr int headerIndent = 28;
constexpr int separatorIdealWidth = 50;
constexpr int separatorHeightDivisor = 10;
constexpr int separatorHeightWithoutStandard = 10;
constexpr float headerRowHeightFactor = 1.25f;
constexpr float rowHeightFactor = 1.5f;
constexpr float tooltipLineSpacing = 3.0f;
// The extra width and height hold the margins round the tip's text: 23 less the left offset of 12
// leaves 11 on the right, and 15 less the top offset of 7 leaves 8 below.
constexpr int tooltipExtraWidth = 23;
constexpr int tooltipExtraHeight = 15;
constexpr int tooltipGapLeftOfMouse = 12;
constexpr int tooltipGapRightOfMouse = 24;
constexpr int tooltipGapVertical = 6;
constexpr float tooltipTextLeft = 12.0f;
constexpr float tooltipTextTop = 7.0f;
constexpr float alertCornerSize = 4.0f;
constexpr float alertOutlineThickness = 2.0f;
constexpr float alertIconCornerSize = 5.0f;
constexpr float alertIconGlyphHeight = 0.9f;
constexpr int alertIconColumnWidth = 80;
constexpr int alertTextTop = 30;
constexpr int alertTextBottomGap = 20;
// Both icon colours are ARGB with alpha 0x66, 40 per cent, so the alert's background tints them.
constexpr juce::uint32 alertWarningColour = 0x66ff2a00;
constexpr juce::uint32 alertInfoColour = 0x6600b0b9;

// A text field is a light pill (fillTextEditorBackground); what is drawn on it is dark enough to
// read (WCAG AA, 4.5:1 at least): text grey9 (12.5:1), caret grey8 (9.8:1), and a selection that
// tints the pill lavender under the same dark text.
const juce::Colour fieldFill = HVXPalette::grey1;
const juce::Colour fieldText = HVXPalette::grey9;
const juce::Colour fieldCaret = HVXPalette::grey8;
const juce::Colour fieldSelection = HVXPalette::purple1.withAlpha (0.4f);
const juce::Colour fieldArrow = HVXPalette::grey6;

const juce::String interFamily { "Inter" };
const juce::StringArray interStyles { "SemiBold", "Medium", "Regular" };

juce::Path roundedPath (juce::Rectangle<float> area, float cornerX, float cornerY)
{
    juce::Path path;
    path.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), cornerX, cornerY,
                              true, true, true, true);
    return path;
}

// The outline of a panel drawn half a pixel inside the component's edge.
juce::Rectangle<float> halfPixelInset (int width, int height)
{
    // A one-pixel stroke centred on this edge covers whole pixels: at width 100 it is centred on
    // 0.5 and 99.5 and paints from 0 to 100 without blur. A zero size gives an empty rectangle
    // instead of a negative one.
    return { 0.5f, 0.5f, (float) juce::jmax (0, width - 1), (float) juce::jmax (0, height - 1) };
}

// A top-to-bottom gradient over the component's height, through the middle of its width in whole
// pixels.
juce::ColourGradient verticalGradient (juce::Colour top, juce::Colour bottom, int width, int height)
{
    const auto middle = (float) (width / 2);
    return { top, middle, 0.0f, bottom, middle, (float) height, false };
}

// The outline goes on after the fill, since half of its stroke lies over the filled area and would
// otherwise be covered.
void fillAndOutline (juce::Graphics& g, const juce::Path& path, const juce::ColourGradient& fill,
                     const juce::ColourGradient& outline)
{
    g.setGradientFill (fill);
    g.fillPath (path);
    g.setGradientFill (outline);
    g.strokePath (path, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace

HVXLookAndFeel::HVXLookAndFeel()
{
    // Typefaces resolved before this look-and-feel existed are resolved again, now through it.
    juce::Typeface::clearTypefaceCache();

    // A transparent menu background makes JUCE open menu windows that are not opaque, so the rounded
    // corners of the panel show what lies behind them.
    setColour (juce::PopupMenu::backgroundColourId, juce::Colours::transparentWhite);
    // drawScrollbar asks the bar itself for these two colours, so a bar that has been given its
    // own colour wins over the ones set here.
    setColour (juce::ScrollBar::thumbColourId, HVXPalette::purple2);
    setColour (juce::ScrollBar::backgroundColourId, HVXPalette::grey1);
    setTextFieldColours();
}

void HVXLookAndFeel::setTextFieldColours()
{
    // JUCE's widgets copy their own text colours into the fields they make (the file browser's name
    // and folder boxes, a combo box's or a label's editor): those go dark too, and the folder box
    // becomes a light field like the name box beside it.
    setColour (juce::TextEditor::backgroundColourId, fieldFill);
    setColour (juce::TextEditor::textColourId, fieldText);
    setColour (juce::TextEditor::highlightColourId, fieldSelection);
    setColour (juce::TextEditor::highlightedTextColourId, fieldText);
    setColour (juce::CaretComponent::caretColourId, fieldCaret);
    setColour (juce::Label::textWhenEditingColourId, fieldText);
    setColour (juce::FileBrowserComponent::filenameBoxBackgroundColourId, fieldFill);
    setColour (juce::FileBrowserComponent::filenameBoxTextColourId, fieldText);
    setColour (juce::FileBrowserComponent::currentPathBoxBackgroundColourId, fieldFill);
    setColour (juce::FileBrowserComponent::currentPathBoxTextColourId, fieldText);
    setColour (juce::FileBrowserComponent::currentPathBoxArrowColourId, fieldArrow);
}

HVXLookAndFeel::~HVXLookAndFeel() = default;

//==============================================================================
void HVXLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollBar, int x, int y, int width,
                                    int height, bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                    bool isMouseOver, bool /*isMouseDown: a dragged thumb looks hovered*/)
{
    // The corner comes from the width argument in both orientations: a pill on a vertical bar, an
    // ellipse on a horizontal one (the path limits each extent to half its side).
    const auto corner = 0.5f * (float) width;
    const auto track = roundedPath (juce::Rectangle<int> (x, y, width, height).toFloat(), corner, corner);

    g.setColour (scrollBar.findColour (juce::ScrollBar::backgroundColourId));
    g.fillPath (track);

    // Limits the clip to this method. Clipping to the track keeps the thumb inside the rounded
    // ends when it is scrolled right up to either of them.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (track);

    const auto thumb = isScrollbarVertical ? juce::Rectangle<int> (x, thumbStartPosition, width, thumbSize)
                                           : juce::Rectangle<int> (thumbStartPosition, y, thumbSize, height);
    auto colour = scrollBar.findColour (juce::ScrollBar::thumbColourId);

    if (isMouseOver)
        colour = colour.brighter (scrollbarHoverBrightening);

    g.setColour (colour);
    g.fillPath (roundedPath (thumb.toFloat(), corner, corner));
}

int HVXLookAndFeel::getDefaultScrollbarWidth()
{
    return scrollbarWidth;
}

juce::Typeface::Ptr HVXLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // The one embedded face, a semi-bold cut, serves every style the product asks for.
    if (font.getTypefaceName() == interFamily && interStyles.contains (font.getTypefaceStyle())
        && HVXTypefaces::uiTypeface() != nullptr)
        return HVXTypefaces::uiTypeface();

    // Reached by other families, by styles of the family outside the list (the comparison is
    // case-sensitive), and by every font when the embedded face is null.
    return juce::LookAndFeel::getTypefaceForFont (font);
}

// The tick is a filled dot. A height of zero or less leaves it at its natural 10 pixels; otherwise
// it is scaled to that height, as in drawPopupMenuItem, which asks for height 1 and then fits the
// result to its own area.
juce::Path HVXLookAndFeel::getTickShape (float height)
{
    juce::Path tick;
    tick.addEllipse (0.0f, 0.0f, tickCircleSize, tickCircleSize);

    if (height > 0.0f)
        tick.scaleToFit (0.0f, 0.0f, height, height, true);

    return tick;
}

//==============================================================================
void HVXLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    // Half the height makes the short ends full semicircles: a field 24 high gets corners of 12.
    const auto corner = 0.5f * (float) height;
    g.setColour (fieldFill);
    g.fillPath (roundedPath ({ 0.0f, 0.0f, (float) width, (float) height }, corner, corner));
}

// Left empty so that the base class's rectangular outline, with or without focus, is not drawn
// round the pill.
void HVXLookAndFeel::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&)
{
}

// The caller takes ownership of the new caret. Its colour is set on the component itself, so it
// holds whatever look-and-feel the caret later finds through its parents.
juce::CaretComponent* HVXLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    auto* caret = new juce::CaretComponent (keyFocusOwner);
    caret->setColour (juce::CaretComponent::caretColourId, fieldCaret);
    return caret;
}

//==============================================================================
juce::AlertWindow* HVXLookAndFeel::createAlertWindow (const juce::String& title, const juce::String& message,
                                                      const juce::String& button1, const juce::String& button2,
                                                      const juce::String& button3, juce::MessageBoxIconType iconType,
                                                      int numButtons, juce::Component* associatedComponent)
{
    // JUCE centres an alert on the component it belongs to (a button at the window's edge puts it
    // there) and then grows it by a margin, which can push it off the screen.
    auto* alert = juce::LookAndFeel_V4::createAlertWindow (title, message, button1, button2, button3, iconType,
                                                           numButtons, associatedComponent);
    // Must follow the base call, which creates the alert and gives it its size and first position;
    // placing replaces that position. The caller owns the returned window.
    HVXWindowPlacement::placeOnOwnerWindow (*alert, associatedComponent);
    return alert;
}

juce::Rectangle<int> HVXLookAndFeel::alertIconArea (juce::Rectangle<int> alertBounds)
{
    // Level with the title, left of the text, and kept off the bottom edge of a low alert.
    const auto side = juce::jmax (0, juce::jmin (alertIconSize, alertBounds.getHeight() - alertTextTop - alertIconInset));
    return { alertBounds.getX() + alertIconInset, alertBounds.getY() + alertTextTop, side, side };
}

void HVXLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& /*text area*/,
                                   juce::TextLayout& textLayout)
{
    // LookAndFeel_V4's alert, with its icon moved inside the window: V4 lets it stick out of the top
    // left corner, where it is cut off.
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    // The 2-pixel stroke is centred on the window's edge, so its outer half is cut off and one
    // pixel shows. The background below starts one pixel in and leaves that rim uncovered.
    g.drawRoundedRectangle (alert.getLocalBounds().toFloat(), alertCornerSize, alertOutlineThickness);

    const auto bounds = alert.getLocalBounds().reduced (1);
    g.reduceClipRegion (bounds);
    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds.toFloat(), alertCornerSize);

    auto iconColumn = 0;

    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        drawAlertIcon (g, alert.getAlertType(), alertIconArea (alert.getLocalBounds()));
        iconColumn = alertIconColumnWidth;
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    // The text arrives already wrapped, so this rectangle only places it: shifted right by 80 when
    // there is an icon, from 30 down, with room kept below for the buttons.
    const juce::Rectangle<int> textBounds (bounds.getX() + iconColumn, alertTextTop, bounds.getWidth(),
                                           bounds.getHeight() - getAlertWindowButtonHeight() - alertTextBottomGap);
    textLayout.draw (g, textBounds.toFloat());
}

void HVXLookAndFeel::drawAlertIcon (juce::Graphics& g, juce::MessageBoxIconType type, juce::Rectangle<int> area)
{
    const auto box = area.toFloat();
    const auto isWarning = type == juce::MessageBoxIconType::WarningIcon;
    juce::Path icon;

    if (isWarning)
    {
        icon.addTriangle (box.getCentreX(), box.getY(), box.getRight(), box.getBottom(), box.getX(), box.getBottom());
        icon = icon.createPathWithRoundedCorners (alertIconCornerSize);
    }
    else
    {
        icon.addEllipse (box);
    }

    // Any type that is neither warning nor info gets the question mark; drawAlertBox has already
    // filtered out NoIcon.
    const auto mark = isWarning ? '!' : (type == juce::MessageBoxIconType::InfoIcon ? 'i' : '?');
    juce::GlyphArrangement glyph;
    glyph.addFittedText ({ box.getHeight() * alertIconGlyphHeight, juce::Font::bold }, juce::String::charToString (mark),
                         box.getX(), box.getY(), box.getWidth(), box.getHeight(), juce::Justification::centred, 1);
    // Adds the mark's outline to the same path as the shape. With the even-odd rule set below, a
    // point inside both counts as enclosed twice and stays unfilled, so the alert's background
    // shows through the mark.
    glyph.createPath (icon);

    // The mark is cut out of the shape.
    icon.setUsingNonZeroWinding (false);
    g.setColour (juce::Colour (isWarning ? alertWarningColour : alertInfoColour));
    g.fillPath (icon);
}

//==============================================================================
bool HVXLookAndFeel::popupMenuWindowsAreOpaque()
{
    // The constructor's transparent background makes the first test false, so normally only a
    // desktop without semi-transparent windows gives opaque menus. Setting an opaque background
    // colour later switches drawPopupMenuBackground to square corners too.
    return findColour (juce::PopupMenu::backgroundColourId).isOpaque() || ! juce::Desktop::canUseSemiTransparentWindows();
}

void HVXLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // An opaque menu window has been filled white before this runs: outside rounded corners the
    // white would show, so there the panel keeps its fill and border with square corners.
    const auto corner = popupMenuWindowsAreOpaque() ? 0.0f : panelCornerSize;

    fillAndOutline (g, roundedPath (halfPixelInset (width, height), corner, corner),
                    verticalGradient (HVXPalette::grey6, HVXPalette::grey8, width, height),
                    verticalGradient (HVXPalette::grey5, HVXPalette::grey7, width, height));
}

void HVXLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                        bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                        const juce::String& text, const juce::String& shortcutKeyText,
                                        const juce::Drawable* icon, const juce::Colour* /*the rows' colours win*/)
{
    // The row is the area less 5 per cent on each side. An area of 200 by 24 gives dx 10 and dy 1,
    // so a row of 180 by 22. Separators, the highlight and the text column are all placed from
    // this row, not from the area.
    const auto dx = juce::roundToInt ((float) area.getWidth() * rowInsetFraction);
    const auto dy = juce::roundToInt ((float) area.getHeight() * rowInsetFraction);
    const juce::Rectangle<int> row (area.getX() + dx, area.getY() + dy, juce::jmax (0, area.getWidth() - 2 * dx),
                                    juce::jmax (0, area.getHeight() - 2 * dy));

    if (isSeparator)
    {
        hvx::drawFadedLine (g, (float) (row.getY() + row.getHeight() / 2), (float) row.getX(), (float) row.getRight(),
                            HVXPalette::grey5.withAlpha ((juce::uint8) 0));
        return;
    }

    auto colour = isActive ? HVXPalette::grey2 : HVXPalette::grey4;
    // A disabled row never counts as highlighted, so it keeps its dim text and gets no fill under
    // the mouse.
    const auto highlighted = isActive && isHighlighted;

    if (highlighted)
    {
        g.setColour (HVXPalette::grey1);
        g.fillPath (roundedPath (row.toFloat(), highlightCornerSize, highlightCornerSize));
        colour = HVXPalette::grey5;
    }

    // From here the column is used up from both sides, so the order of the steps matters. In the
    // 200 by 24 example the inset is 5 and the column runs from 15 to 185; the icon strip takes
    // 17, from 15 to 32, and the right gap takes 3, which leaves the text 32 to 182.
    const auto inset = juce::jmin (maxTextColumnInset, area.getWidth() / textColumnInsetDivisor);
    juce::Rectangle<int> column (row.getX() + inset, row.getY(), juce::jmax (0, row.getWidth() - 2 * inset),
                                 row.getHeight());

    auto font = getPopupMenuFont();
    // Based on the inset row, so it is a little stricter than the cap used when measuring: a row
    // of 22 allows 22 / 1.3 = 16.9.
    const auto maxFontHeight = (float) row.getHeight() / popupFontHeightDivisor;

    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);

    g.setFont (font);

    // Taken off whether or not there is an icon or a tick, so the texts of plain and ticked rows
    // start at the same x. A row with an icon starts further right, by the gap removed after
    // drawing it.
    const auto iconArea = column.removeFromLeft (juce::jmin (column.getWidth(), juce::roundToInt (maxFontHeight)));

    // An icon takes precedence: a ticked row that also has one shows no tick.
    if (icon != nullptr)
    {
        const auto bounds = icon->getDrawableBounds();

        // Bounds without extent would divide by zero in the scale, so such a drawable is drawn
        // untransformed instead.
        if (bounds.getWidth() > 0.0f && bounds.getHeight() > 0.0f)
        {
            // Fitted into the column and centred, but never enlarged.
            const auto scale = juce::jmin (1.0f, (float) iconArea.getWidth() / bounds.getWidth(),
                                           (float) iconArea.getHeight() / bounds.getHeight());
            const auto centre = iconArea.toFloat().getCentre();
            // The order matters because scaling is about the origin: the drawable's centre is
            // moved there first, scaled, and then moved to the middle of the strip. A 32 by 32
            // icon in a strip of 17 by 22 is scaled by 17 / 32, about 0.53; one of 10 by 10 keeps
            // its size.
            icon->draw (g, 1.0f, juce::AffineTransform::translation (-bounds.getCentreX(), -bounds.getCentreY()).scaled (scale).translated (centre.x, centre.y));
        }
        else
        {
            icon->draw (g, 1.0f, {});
        }

        column.removeFromLeft (juce::jmin (column.getWidth(), juce::roundToInt (maxFontHeight * iconGapFraction)));
    }
    else if (isTicked)
    {
        // The text and arrow below use this colour as well, so ticking brightens the whole row. A
        // highlighted row is itself filled with grey1, so there the darker colour must stay or the
        // tick and text would vanish.
        if (! highlighted)
            colour = HVXPalette::grey1;

        auto tickArea = iconArea.toFloat();
        // A strip of 17 by 22 becomes 9 by 14 here, and trimming a fifth of the width from each
        // side leaves 5.4 by 14. The dot keeps its proportions, so it is drawn centred with a
        // diameter of 5.4.
        tickArea = { tickArea.getX() + tickAreaInset, tickArea.getY() + tickAreaInset,
                     juce::jmax (0.0f, tickArea.getWidth() - 2.0f * tickAreaInset),
                     juce::jmax (0.0f, tickArea.getHeight() - 2.0f * tickAreaInset) };
        const auto side = tickArea.getWidth() * tickAreaSideFraction;
        tickArea = tickArea.withTrimmedLeft (side).withTrimmedRight (side);

        auto tick = getTickShape (1.0f);
        tick.applyTransform (tick.getTransformToScaleToFit (tickArea, true));
        g.setColour (colour);
        g.fillPath (tick);
    }

    if (hasSubMenu)
    {
        // With an ascent of 10 the arrow is 6 high and 3 wide. It starts at the left of a strip 6
        // wide, and taking that strip off the column keeps the text from running under it.
        const auto arrowHeight = arrowHeightFraction * getPopupMenuFont().getAscent();
        const auto strip = column.removeFromRight (juce::jmin (column.getWidth(), (int) arrowHeight));
        const auto x = (float) strip.getX();
        const auto centreY = (float) (row.getY() + row.getHeight() / 2);

        juce::Path arrow;
        arrow.startNewSubPath (x, centreY - arrowHeight / 2.0f);
        arrow.lineTo (x + arrowHeight / 2.0f, centreY);
        arrow.lineTo (x, centreY + arrowHeight / 2.0f);

        g.setColour (colour);
        g.strokePath (arrow, juce::PathStrokeType (arrowThickness, juce::PathStrokeType::mitered,
                                                   juce::PathStrokeType::rounded));
    }

    column.removeFromRight (juce::jmin (textRightGap, column.getWidth()));

    auto itemText = hvx::makeSymbolText (text, HVXFonts::text10(), colour);
    itemText.setJustification (juce::Justification::centredLeft);
    itemText.draw (g, column.toFloat());

    if (shortcutKeyText.isNotEmpty())
    {
        // Derived from the capped font, so shortcut text shrinks along with a low row.
        g.setFont (font.withHeight (font.getHeight() * shortcutHeightFactor).withHorizontalScale (shortcutHorizontalScale));
        g.setColour (colour);
        g.drawText (shortcutKeyText, column, juce::Justification::centredRight, true);
    }
}

void HVXLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                 const juce::String& sectionName)
{
    g.setFont (HVXFonts::text12());
    g.setColour (HVXPalette::grey1);
    // A name without the header prefix draws nothing, since headerTitle then returns an empty
    // string. The final 0 selects JUCE's default limit for squeezing text horizontally; it does
    // not allow unlimited squeezing.
    g.drawFittedText (headerTitle (sectionName), area.getX() + headerIndent, area.getY(),
                      area.getWidth() - headerIndent, area.getHeight(), juce::Justification::centredLeft, 1, 0.0f);
}

void HVXLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        // A tenth of the row height, not JUCE's half: separators stay thin lines.
        idealWidth = separatorIdealWidth;
        // Whole-number division: a standard height of 24 gives 2 pixels, and one below 10 gives 0.
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / separatorHeightDivisor
                                                 : separatorHeightWithoutStandard;
        return;
    }

    auto font = getPopupMenuFont();

    // Without a standard height the font keeps its own size.
    if (standardMenuItemHeight > 0 && font.getHeight() > (float) standardMenuItemHeight / popupFontHeightDivisor)
        font.setHeight ((float) standardMenuItemHeight / popupFontHeightDivisor);

    const auto isHeader = text.startsWith (headerPrefix);
    // The standard height only caps the font; the row's height follows from the font. A standard
    // height of 20 caps it at 15.4, and a normal row still comes to 23. The height has to be set
    // before the width, which adds twice that height to the text as room for the insets, icon
    // strip and arrow.
    idealHeight = (int) (font.getHeight() * (isHeader ? headerRowHeightFactor : rowHeightFactor));
    idealWidth = measureGlyphWidth (font, isHeader ? headerTitle (text) : text) + 2 * idealHeight;
}

//==============================================================================
juce::Font HVXLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return HVXFonts::text10();
}

juce::PopupMenu::Options HVXLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label&)
{
    // The item height passed below comes back to getIdealPopupMenuItemSize as the standard height,
    // where it caps the font and sets the separators' height. With one column at most, a long list
    // scrolls and does not spread sideways.
    const auto width = box.getWidth();
    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withItemThatMustBeVisible (box.getSelectedId())
        .withMinimumWidth ((int) ((double) comboBoxPopupMinimumWidthFactor * width))
        .withMaximumNumColumns (1)
        .withStandardItemHeight (comboBoxPopupItemHeight);
}

//==============================================================================
void HVXLookAndFeel::drawCornerResizer (juce::Graphics&, int, int, bool, bool)
{
    // An invisible grip: resizing by the corner still works.
}

//==============================================================================
juce::TextLayout HVXLookAndFeel::makeTooltipLayout (const juce::String& text)
{
    // getTooltipBounds measures this layout and drawTooltip paints it, each building it afresh
    // from the text. Font, line spacing and wrap width therefore belong here; set in one caller
    // only, they would make lines break differently from the measured size.
    juce::AttributedString attributed;
    attributed.append (text, HVXFonts::text10(), HVXPalette::grey2);
    attributed.setLineSpacing (tooltipLineSpacing);
    attributed.setJustification (juce::Justification::topLeft);
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.setReadingDirection (juce::AttributedString::natural);

    juce::TextLayout layout;
    layout.createLayout (attributed, (float) tooltipWrapWidth);
    return layout;
}

juce::Rectangle<int> HVXLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                       juce::Rectangle<int> parentArea)
{
    const auto layout = makeTooltipLayout (tipText);
    const auto w = (int) (layout.getWidth() + (float) tooltipExtraWidth);
    const auto h = (int) (layout.getHeight() + (float) tooltipExtraHeight);

    // The tip opens towards the middle of the parent area.
    const auto centreX = parentArea.getX() + parentArea.getWidth() / 2;
    const auto centreY = parentArea.getY() + parentArea.getHeight() / 2;
    // With a parent area from 0 to 1000 and a tip 200 wide, a mouse at 800 puts the left edge at
    // 800 - 212 = 588, and a mouse at 100 puts it at 124. A mouse exactly on the centre opens the
    // tip right and down.
    auto x = screenPos.x > centreX ? screenPos.x - (w + tooltipGapLeftOfMouse) : screenPos.x + tooltipGapRightOfMouse;
    auto y = screenPos.y > centreY ? screenPos.y - (h + tooltipGapVertical) : screenPos.y + tooltipGapVertical;

    // Pushes the tip back inside the parent area. One larger than the area is pinned to its top
    // left corner, and the returned size is cut down to the area.
    x = juce::jmax (parentArea.getX(), juce::jmin (x, parentArea.getX() + juce::jmax (0, parentArea.getWidth() - w)));
    y = juce::jmax (parentArea.getY(), juce::jmin (y, parentArea.getY() + juce::jmax (0, parentArea.getHeight() - h)));
    return { x, y, juce::jmin (w, parentArea.getWidth()), juce::jmin (h, parentArea.getHeight()) };
}

void HVXLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    juce::Path box;
    box.addRectangle (halfPixelInset (width, height));
    fillAndOutline (g, box,
                    verticalGradient (HVXPalette::grey7, HVXPalette::grey8, width, height),
                    verticalGradient (HVXPalette::grey5, HVXPalette::grey7, width, height));

    // The layout is justified to the top left, so only the origin of this rectangle places the
    // text; its full width and height neither shift nor rewrap it.
    makeTooltipLayout (text).draw (g, { tooltipTextLeft, tooltipTextTop, (float) width, (float) height });
}

//==============================================================================
void HVXLookAndFeel::drawLasso (juce::Graphics& g, juce::Component& lassoComp)
{
    // The half-pixel inset keeps the whole outline inside the lasso component, which would
    // otherwise cut off its outer half.
    const auto path = roundedPath (halfPixelInset (lassoComp.getWidth(), lassoComp.getHeight()), lassoCornerSize,
                                   lassoCornerSize);

    g.setColour (HVXPalette::red1.withAlpha (lassoFillAlpha));
    g.fillPath (path);
    g.setColour (HVXPalette::red1);
    g.strokePath (path, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

//==============================================================================
int HVXLookAndFeel::measureGlyphWidth (const juce::Font& font, const juce::String& text)
{
    // The glyphs' own extent, not their advances: what the eye reads as the text's width.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // Covers all glyphs (-1 means to the end) and counts white space. Rounding up keeps a fraction
    // of a pixel from being lost: 41.2 becomes 42, where a cast alone would give 41.
    return (int) std::ceil (glyphs.getBoundingBox (0, -1, true).getWidth());
}

juce::String HVXLookAndFeel::headerTitle (const juce::String& text)
{
    // The prefix is looked for anywhere and in either case, and everything up to its end is
    // dropped: a prefix of three characters at index 0 makes the title start at index 3. Text
    // without it gives an empty title, not the text itself.
    const auto start = text.indexOfIgnoreCase (headerPrefix);
    return start < 0 ? juce::String() : text.substring (start + headerPrefix.length());
}
