/*
 * Checks how HVXSvgIcon keeps SVG text, rewrites its colours, builds a drawable and paints it.
 * Some tests read the text back through documentOf and attributeAt to see which attributes
 * changed; others paint the icon through paintIcon and compare single pixels. The order of calls
 * matters throughout: data, then mode, then colour, because the tests pin down which of these
 * calls rewrites the document and which merely changes what a later call does. The last test draws
 * the embedded icons on one sheet, renders it at two scales and probes the close icon's column as
 * a sample.
 */
#include "HVXAssets.h"
#include "gui/foundation/HVXPalette.h"
#include "gui/foundation/HVXSvgIcon.h"
#include "support/ComponentRenderer.h"

#include <gtest/gtest.h>

#include <cstring>

using varnel::test::PaintedComponent;
using varnel::test::pixelsMatch;

namespace
{
// Colours at every depth, and every attribute the recolouring may touch.
const char nestedSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10" fill="#010101">
  <rect x="0" y="0" width="10" height="10" fill="#020202" fill-opacity="0.5" stroke="#030303" stroke-opacity="0.25"/>
  <rect x="10" y="0" width="10" height="10"/>
  <g stroke="#040404">
    <rect x="0" y="0" width="1" height="1" fill="#050505"/>
    <g>
      <rect x="0" y="0" width="1" height="1" fill="#060606" stroke="#070707"/>
    </g>
  </g>
</svg>)";

// A 10 by 10 square on the left half of a 20 by 10 picture.
const char halfSquareSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10" fill="none">
  <rect x="0" y="0" width="10" height="10" fill="#ffffff"/>
</svg>)";

// This square fills its whole 4 by 4 picture, so any point inside shows the fill colour. Being a
// separate array, it also has another address than halfSquareSvg, which matters because the icon
// ignores data that comes from the pointer it already holds.
const char anotherSquareSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4" viewBox="0 0 4 4">
  <rect x="0" y="0" width="4" height="4" fill="#ffffff"/>
</svg>)";

// The alpha is 0x80, so a recolouring has to split this colour in two: "#123456" for fill or
// stroke, and 128 / 255, about 0.502, for the matching opacity attribute.
const juce::Colour probeColour { 0x80123456 };

// Parses the icon's current text afresh, so the checks see what was really written. The result is
// null when the text is not well-formed XML, so use it on icons that hold a valid document.
std::unique_ptr<juce::XmlElement> documentOf (const HVXSvgIcon& icon) { return juce::XmlDocument::parse (icon.getSvgText()); }

// Walks down from the root by child index, so { 2, 1, 0 } is the first child of the second child
// of the root's third child, and an empty path is the root itself. Whitespace between tags is not
// counted, as JUCE's parser drops it. "(none)" stands for a missing attribute, which keeps it
// apart from one that is present but empty.
juce::String attributeAt (const juce::XmlElement& root, std::initializer_list<int> path, const char* name)
{
    const auto* element = &root;

    // The path must exist in the document: getChildElement gives null for an index out of range,
    // and the next step would dereference it.
    for (auto index : path)
        element = element->getChildElement (index);

    return element->getStringAttribute (name, "(none)");
}

// Paints the icon alone on a canvas at scale 1, so one logical unit is one pixel of the returned
// image. The lambda captures the icon and area by reference, which holds because the rendering is
// finished before this function returns.
juce::Image paintIcon (const HVXSvgIcon& icon, int width, int height, bool fitted, juce::Rectangle<float> area)
{
    PaintedComponent canvas (width, height, [&] (juce::Graphics& g) { fitted ? icon.drawFitted (g, area) : icon.drawCentred (g, area); });
    return varnel::test::renderComponent (canvas, 1.0f);
}

// Runs the same document through the three modes, with a new icon each time so that no earlier
// rewrite shows. In the first rectangle all four attributes are present and differ from the probe
// colour, so it shows both what a mode changes and what it must leave alone.
TEST (SvgIcon, RecolouringRewritesOnlyExistingAttributesOfChildrenAndGrandchildren)
{
    // The opacity in single precision, as the XML writer writes a number.
    juce::XmlElement writer ("writer");
    writer.setAttribute ("opacity", (double) (128.0f / 255.0f));
    // Reading the number back as text gives the exact digits the XML writer produces, so the
    // comparison does not depend on how many decimals it writes.
    const auto opacity = writer.getStringAttribute ("opacity");
    // The expected attributes of the first rectangle for each mode. "op" is a placeholder that the
    // lambda below replaces with the opacity text, which is not known until run time.
    const struct
    {
        HVXSvgIcon::RecolourMode mode;
        const char *fill, *fillOpacity, *stroke, *strokeOpacity;
    } cases[] = {
        { HVXSvgIcon::RecolourMode::fillAndStroke, "#123456", "op", "#123456", "op" },
        { HVXSvgIcon::RecolourMode::fillOnly, "#123456", "op", "#030303", "0.25" },
        { HVXSvgIcon::RecolourMode::strokeOnly, "#020202", "0.5", "#123456", "op" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.mode);
        HVXSvgIcon icon;
        // The array's size includes the terminating zero, which is not part of the document, hence
        // the minus one.
        icon.setSvgData (nestedSvg, sizeof (nestedSvg) - 1);
        // The mode has to be set before the colour: setColour does the rewriting and uses the mode
        // in force at that moment.
        icon.setRecolourMode (c.mode);
        icon.setColour (probeColour);

        const auto root = documentOf (icon);
        // An ASSERT rather than an EXPECT, because the lines below dereference the root.
        ASSERT_NE (root, nullptr);
        const auto expect = [&opacity] (const char* text) { return juce::String (text) == "op" ? opacity : juce::String (text); };

        EXPECT_EQ (attributeAt (*root, { 0 }, "fill"), expect (c.fill));
        EXPECT_EQ (attributeAt (*root, { 0 }, "fill-opacity"), expect (c.fillOpacity));
        EXPECT_EQ (attributeAt (*root, { 0 }, "stroke"), expect (c.stroke));
        EXPECT_EQ (attributeAt (*root, { 0 }, "stroke-opacity"), expect (c.strokeOpacity));

        // No attribute is added, the root keeps its own, and three levels down nothing changes.
        EXPECT_EQ (attributeAt (*root, { 1 }, "fill"), "(none)");
        // The root's own fill stays "#010101" in all three modes, although children inherit it.
        // The second rectangle, which has no fill of its own, is therefore still drawn in the old
        // colour.
        EXPECT_EQ (attributeAt (*root, {}, "fill"), "#010101");
        // A grandchild follows the mode just as a child does: strokeOnly leaves its fill, the
        // other two modes replace it.
        EXPECT_EQ (attributeAt (*root, { 2, 0 }, "fill"), c.mode == HVXSvgIcon::RecolourMode::strokeOnly ? "#050505" : "#123456");
        // The group is a direct child with a stroke and no fill, so groups are rewritten like
        // shapes, and fillOnly is the one mode that leaves this stroke.
        EXPECT_EQ (attributeAt (*root, { 2 }, "stroke"), c.mode == HVXSvgIcon::RecolourMode::fillOnly ? "#040404" : "#123456");
        EXPECT_EQ (attributeAt (*root, { 2, 1, 0 }, "fill"), "#060606");
        EXPECT_EQ (attributeAt (*root, { 2, 1, 0 }, "stroke"), "#070707");
        // The rewritten text must still yield a drawable; a recolouring that spoilt the document
        // would show here.
        EXPECT_NE (icon.getDrawable(), nullptr);
    }
}

TEST (SvgIcon, RecoloursOnlyOnARealChangeUnlessForcedOrAfterAModeChange)
{
    const auto original = juce::String::fromUTF8 (HVXAssets::closeIcon_svg, HVXAssets::closeIcon_svgSize);
    // The colour a new icon already holds. Setting it is therefore no change, which the first
    // check below relies on: with another starting colour that call would rewrite the text.
    const juce::Colour startingColour { 0xffffc0cb };

    // A recoloured document is written anew, with an XML header: unchanged text means no recolouring.
    HVXSvgIcon icon;
    icon.setSvgData (HVXAssets::closeIcon_svg, (size_t) HVXAssets::closeIcon_svgSize);
    icon.setColour (startingColour);
    EXPECT_EQ (icon.getSvgText(), original);

    // The second argument forces a rewrite even though the colour is equal to the one in use.
    icon.setColour (startingColour, true);
    EXPECT_TRUE (icon.getSvgText().startsWith ("<?xml"));
    EXPECT_TRUE (icon.getSvgText().contains ("#ffc0cb"));

    // A different colour needs no forcing. It replaces the attributes written by the previous
    // call, so the old "#ffc0cb" must be gone entirely.
    icon.setColour (HVXPalette::red1);
    EXPECT_TRUE (icon.getSvgText().contains ("#ff4647"));
    EXPECT_FALSE (icon.getSvgText().contains ("#ffc0cb"));

    // A change of mode makes the next call recolour, even with the same colour.
    HVXSvgIcon twoAttributes;
    twoAttributes.setSvgData (nestedSvg, sizeof (nestedSvg) - 1);
    // Under strokeOnly the fill keeps its "#020202", which leaves something for the later switch
    // to fillOnly to change visibly.
    twoAttributes.setRecolourMode (HVXSvgIcon::RecolourMode::strokeOnly);
    twoAttributes.setColour (HVXPalette::red1);
    EXPECT_EQ (attributeAt (*documentOf (twoAttributes), { 0 }, "fill"), "#020202");
    EXPECT_EQ (attributeAt (*documentOf (twoAttributes), { 0 }, "stroke"), "#ff4647");

    // The colour is repeated before the mode changes, so the later rewrite cannot be due to a new
    // colour. The check after the mode change shows that setRecolourMode alone leaves the text as
    // it was.
    twoAttributes.setColour (HVXPalette::red1);
    twoAttributes.setRecolourMode (HVXSvgIcon::RecolourMode::fillOnly);
    EXPECT_EQ (attributeAt (*documentOf (twoAttributes), { 0 }, "fill"), "#020202");
    twoAttributes.setColour (HVXPalette::red1);
    EXPECT_EQ (attributeAt (*documentOf (twoAttributes), { 0 }, "fill"), "#ff4647");
}

// Data is recognised by its address, not by its content or size, so a caller that changes the
// bytes behind the same pointer will not see the icon reload. Data from a new address is loaded
// and takes on the colour set earlier without another setColour call.
TEST (SvgIcon, SameDataPointerIsIgnoredAndNewDataTakesTheColourInUse)
{
    HVXSvgIcon icon;
    icon.setSvgData (halfSquareSvg, sizeof (halfSquareSvg) - 1);
    const auto* drawable = icon.getDrawable();

    icon.setSvgData (halfSquareSvg, 3); // same pointer, another size: nothing happens
    EXPECT_EQ (icon.getDrawable(), drawable);
    // Had the size of 3 been used, the text would be "<sv" and lack its closing tag.
    EXPECT_TRUE (icon.getSvgText().endsWith ("</svg>"));

    icon.setColour (HVXPalette::green1);
    // The colour was set while the old data was loaded; the new document's white fill must come
    // out as green1, in the text and in the painted pixel.
    icon.setSvgData (anotherSquareSvg, sizeof (anotherSquareSvg) - 1);
    EXPECT_TRUE (icon.getSvgText().contains ("#22d47e"));
    EXPECT_TRUE (pixelsMatch (paintIcon (icon, 4, 4, false, { 0.0f, 0.0f, 4.0f, 4.0f }), 1.0f,
                              { { 2.0f, 2.0f, HVXPalette::green1 } }));
}

TEST (SvgIcon, TextThatIsNoSvgDocumentDrawsNothing)
{
    // The first text is no XML at all; the second parses as XML but its root is html. Both must
    // leave the icon without a drawable.
    static const char notXml[] = "just some text";
    static const char notSvg[] = "<html><body/></html>";

    for (const auto* text : { notXml, notSvg })
    {
        SCOPED_TRACE (text);
        HVXSvgIcon icon;
        icon.setSvgData (text, std::strlen (text));
        EXPECT_EQ (icon.getDrawable(), nullptr);

        // With no SVG document to rewrite, setting a new colour leaves the text exactly as it was
        // given.
        icon.setColour (HVXPalette::red1);
        EXPECT_EQ (icon.getSvgText(), juce::String (text));

        // Drawing without a drawable must be harmless: the centre pixel has to stay fully
        // transparent, with a tolerance of 0.
        const auto image = paintIcon (icon, 8, 8, true, { 0.0f, 0.0f, 8.0f, 8.0f });
        EXPECT_TRUE (pixelsMatch (image, 1.0f, { { 4.0f, 4.0f, juce::Colours::transparentBlack, 0 } }));
    }

    HVXSvgIcon empty;
    // A null pointer counts as no data, whatever the size says, so the 10 is never used to read
    // anything.
    empty.setSvgData (nullptr, 10);
    EXPECT_TRUE (empty.getSvgText().isEmpty());
    empty.setColour (HVXPalette::red1); // nothing to recolour, but the colour is kept for later data
    empty.setSvgData (anotherSquareSvg, sizeof (anotherSquareSvg) - 1);
    EXPECT_TRUE (empty.getSvgText().contains ("#ff4647"));
}

TEST (SvgIcon, PlacementFitsOrCentresAndTurnsAboutTheAreasCentre)
{
    HVXSvgIcon icon;
    icon.setSvgData (halfSquareSvg, sizeof (halfSquareSvg) - 1);
    const auto white = juce::Colours::white;
    const auto none = juce::Colours::transparentBlack;

    // Fitted into 40 by 40: scaled by 2 to 40 by 20, centred vertically; the square is its left half.
    EXPECT_TRUE (pixelsMatch (paintIcon (icon, 40, 40, true, { 0.0f, 0.0f, 40.0f, 40.0f }), 1.0f, {
                                                                                                      { 10.0f, 20.0f, white, 0 },
                                                                                                      { 30.0f, 20.0f, none, 0 },
                                                                                                      { 10.0f, 5.0f, none, 0 },
                                                                                                      { 19.0f, 29.0f, white, 0 },
                                                                                                  }));

    // Centred at its natural size: 20 by 10 in the middle of 40 by 40, from (10, 15).
    EXPECT_TRUE (pixelsMatch (paintIcon (icon, 40, 40, false, { 0.0f, 0.0f, 40.0f, 40.0f }), 1.0f, {
                                                                                                       { 15.0f, 20.0f, white, 0 },
                                                                                                       { 9.0f, 20.0f, none, 0 },
                                                                                                       { 25.0f, 20.0f, none, 0 },
                                                                                                       { 15.0f, 14.0f, none, 0 },
                                                                                                   }));

    // A quarter turn clockwise about (20, 20): the left half now lies above the centre.
    icon.angle = juce::MathConstants<float>::halfPi;
    // Relative to the centre, a clockwise turn takes (dx, dy) to (-dy, dx). The square covered x
    // 10 to 20 and y 15 to 25, and now covers x 15 to 25 and y 10 to 20. So (20, 15) is inside,
    // while (15, 20), white before the turn, is empty.
    EXPECT_TRUE (pixelsMatch (paintIcon (icon, 40, 40, false, { 0.0f, 0.0f, 40.0f, 40.0f }), 1.0f, {
                                                                                                       { 20.0f, 15.0f, white, 0 },
                                                                                                       { 20.0f, 25.0f, none, 0 },
                                                                                                       { 15.0f, 20.0f, none, 0 },
                                                                                                   }));

    // The huge-rectangle idiom: natural size centred on a point.
    icon.angle = 0.0f;
    // The rectangle runs from -9980 to 10020 in both directions, so its centre is (20, 20) and the
    // picture lands at (10, 15) as in the unturned case above. The angle is reset first because it
    // stays in force between drawings.
    EXPECT_TRUE (pixelsMatch (paintIcon (icon, 40, 40, false, { 20.0f - 10000.0f, 20.0f - 10000.0f, 20000.0f, 20000.0f }), 1.0f,
                              { { 15.0f, 20.0f, white, 0 }, { 25.0f, 20.0f, none, 0 } }));
}

// Every icon at its natural size and recoloured as a look would, kept as pictures at both scales.
TEST (SvgIcon, SheetOfEmbeddedIcons)
{
    struct Entry
    {
        const char* data;
        int size;
    };
    // Each entry becomes one column, in this order. The close icon is at index 10, and the probes
    // at the end of the test rely on that, so an entry added before it moves the column they
    // sample.
    const Entry entries[] = {
        { HVXAssets::settingsIcon_svg, HVXAssets::settingsIcon_svgSize },
        { HVXAssets::notificationIcon_svg, HVXAssets::notificationIcon_svgSize },
        { HVXAssets::saveIcon_svg, HVXAssets::saveIcon_svgSize },
        { HVXAssets::saveIconAlt_svg, HVXAssets::saveIconAlt_svgSize },
        { HVXAssets::randomIcon_svg, HVXAssets::randomIcon_svgSize },
        { HVXAssets::randomIconAlt_svg, HVXAssets::randomIconAlt_svgSize },
        { HVXAssets::tooltipIcon_svg, HVXAssets::tooltipIcon_svgSize },
        { HVXAssets::tooltipIconAlt_svg, HVXAssets::tooltipIconAlt_svgSize },
        { HVXAssets::arrowPrevious_svg, HVXAssets::arrowPrevious_svgSize },
        { HVXAssets::arrowNext_svg, HVXAssets::arrowNext_svgSize },
        { HVXAssets::closeIcon_svg, HVXAssets::closeIcon_svgSize },
        { HVXAssets::inputSendIcon_svg, HVXAssets::inputSendIcon_svgSize },
        { HVXAssets::limiterIcon_svg, HVXAssets::limiterIcon_svgSize },
        { HVXAssets::lowCrossoverIcon_svg, HVXAssets::lowCrossoverIcon_svgSize },
        { HVXAssets::filterTypeArrowPrevious_svg, HVXAssets::filterTypeArrowPrevious_svgSize },
        { HVXAssets::filterTypeArrowNext_svg, HVXAssets::filterTypeArrowNext_svgSize },
        { HVXAssets::dropdownChevron_svg, HVXAssets::dropdownChevron_svgSize },
        { HVXAssets::gearKnobFace_svg, HVXAssets::gearKnobFace_svgSize },
        { HVXAssets::checkBoxTick_svg, HVXAssets::checkBoxTick_svgSize },
        { HVXAssets::onlineOfflineIcon3_svg, HVXAssets::onlineOfflineIcon3_svgSize },
        { HVXAssets::onlineOfflineIcon4_svg, HVXAssets::onlineOfflineIcon4_svgSize },
        { HVXAssets::updateIconForced_svg, HVXAssets::updateIconForced_svgSize },
        { HVXAssets::updateIcon_svg, HVXAssets::updateIcon_svgSize },
    };

    constexpr int cell = 52;
    const auto columns = (int) std::size (entries);

    // Three rows of cells, then a strip for the wide pictures: with 23 entries the sheet is 1196
    // wide and 156 + 76 + 30 = 262 high.
    PaintedComponent sheet (cell * columns, cell * 3 + 2 * 38 + 30, [&] (juce::Graphics& g) {
        g.fillAll (HVXPalette::grey10);

        for (int i = 0; i < columns; ++i)
        {
            // A new icon for each column, so the colours set further down do not carry over into
            // the next column's first row.
            HVXSvgIcon icon; // in its own colours first
            icon.setSvgData (entries[i].data, (size_t) entries[i].size);
            const auto x = (float) (i * cell);
            icon.drawCentred (g, { x, 0.0f, (float) cell, (float) cell });
            icon.setColour (HVXPalette::grey4);
            icon.drawCentred (g, { x, (float) cell, (float) cell, (float) cell });
            icon.setColour (HVXPalette::yellow1);
            // The third row is fitted into the cell less 6 on each side, a 40 by 40 box, so small
            // icons are enlarged here while the two rows above keep their natural size.
            icon.drawFitted (g, { x + 6.0f, (float) (2 * cell) + 6.0f, (float) cell - 12.0f, (float) cell - 12.0f });
        }

        // The wide pictures: the segments of the two-way switch and the issue illustrations.
        HVXSvgIcon wide;
        wide.setSvgData (HVXAssets::onlineOfflineIcon1_svg, (size_t) HVXAssets::onlineOfflineIcon1_svgSize);
        wide.drawFitted (g, { 10.0f, (float) (3 * cell) + 8.0f, 107.0f, 22.0f });
        // The same icon object is reused, which works because the first picture is already painted
        // and the second comes from another address. The recolouring that follows therefore
        // touches the second segment alone.
        wide.setSvgData (HVXAssets::onlineOfflineIcon2_svg, (size_t) HVXAssets::onlineOfflineIcon2_svgSize);
        wide.setColour (HVXPalette::purple2, true);
        wide.drawFitted (g, { 115.0f, (float) (3 * cell) + 8.0f, 107.0f, 22.0f });

        const char* illustrations[] = { HVXAssets::issueIllustration_svg, HVXAssets::issueIllustrationUpdate_svg,
                                        HVXAssets::issueIllustrationForcedDownload_svg };
        const int sizes[] = { HVXAssets::issueIllustration_svgSize, HVXAssets::issueIllustrationUpdate_svgSize,
                              HVXAssets::issueIllustrationForcedDownload_svgSize };

        for (int i = 0; i < 3; ++i)
        {
            // No colour is set, so the illustrations are painted in their own colours. They start
            // at x 240, 580 and 920.
            HVXSvgIcon illustration;
            illustration.setSvgData (illustrations[i], (size_t) sizes[i]);
            illustration.drawCentred (g, { 240.0f + 340.0f * (float) i, (float) (3 * cell) + 2.0f, 330.0f, 70.0f });
        }
    });

    const auto rendered = varnel::test::renderComponentAtBothScales (sheet, "svg-icons");

    // The close cross's centre in each row: its own colour, then grey4, then yellow1.
    const auto closeX = 10.5f * (float) cell;
    // The close column's centre is 10.5 * 52 = 546, and the row centres are 26, 78 and 130. The
    // third is also the centre of the inset box, 104 + 6 + 20, so the same formula serves for the
    // fitted row.
    EXPECT_TRUE (pixelsMatch (rendered.scale2, 2.0f, {
                                                         { closeX, 0.5f * cell, HVXPalette::grey2, 4 },
                                                         { closeX, 1.5f * cell, HVXPalette::grey4, 4 },
                                                         { closeX, 2.5f * cell, HVXPalette::yellow1, 4 },
                                                     }));
}
} // namespace
