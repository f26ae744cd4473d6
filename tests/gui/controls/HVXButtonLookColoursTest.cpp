/*
 * Checks the colours of the HVXButton looks against a table of expected pixels. lookCases lists,
 * for each look number, a button size, optional set-up and the probes for several button states.
 * The test builds a button per case, paintLook draws its style into an image for each state, and
 * check compares that image with the probes one at a time. A failing probe is reported and the
 * test goes on, and the faulty image is saved as a PNG. At the end the number of looks covered
 * must equal the number of styles.
 */
#include "gui/controls/HVXBSDrevin_MBWidgetTab.h"
#include "gui/controls/HVXBSSolvik_MBWidgetTab.h"
#include "gui/controls/HVXBS_TextOne.h"
#include "gui/controls/HVXButton.h"
#include "gui/controls/HVXButtonStyle.h"
#include "gui/foundation/HVXPalette.h"
#include "support/ComponentRenderer.h"
#include "support/FakeProcessorInterface.h"

#include "HVXAssets.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

using namespace varnel::test;
using namespace HVXPalette;

namespace
{
// Every look is painted at three device pixels per logical pixel, so that a text stem or an icon's
// line covers whole pixels and shows its colour unmixed. Probe positions are logical.
constexpr float renderScale = 3.0f;

// One check of a rendered look: the pixel at a point, some pixel of an area (a text or an icon,
// whose exact glyph positions the look does not fix), or nothing drawn at a point.
struct Probe
{
    // The kind decides how check reads the area and whether colour and tolerance count at all.
    enum class Kind
    {
        // One device pixel at the area's position must be close to the colour.
        pixel,
        // At least one device pixel within the area must be close to the colour.
        ink,
        // The pixel at the area's position must have an alpha of exactly zero.
        clear
    } kind;
    juce::Rectangle<float> area; // a pixel probe's point is the area's position
    // The expected colour, including its alpha. A clear probe does not compare it, though a
    // failure message still prints it.
    juce::Colour colour;
    // The largest difference allowed in any one channel, as measured by distance.
    int tolerance;
};

// The default tolerance of 8 lets a channel of 0x20 match anything from 0x18 to 0x28. The area has
// no size, as the position alone is read.
Probe pixel (float x, float y, juce::Colour colour, int tolerance = 8) { return { Probe::Kind::pixel, { x, y, 0, 0 }, colour, tolerance }; }
// Passes as soon as one pixel fits, so the area must not contain the same colour from something
// else, such as an outline or the body, or the probe would prove nothing. An area written with two
// numbers, like { 150, 28 }, starts at the origin and covers the whole button.
Probe ink (juce::Rectangle<float> area, juce::Colour colour, int tolerance = 12) { return { Probe::Kind::ink, area, colour, tolerance }; }
// For places where the look must leave the background untouched. Even a faint translucent fill
// fails, since no tolerance applies.
Probe clear (float x, float y) { return { Probe::Kind::clear, { x, y, 0, 0 }, {}, 0 }; }

// The colour of a two-stop linear gradient from `a` at `from` to `b` at `to`, at `point`.
juce::Colour along (juce::Colour a, juce::Point<float> from, juce::Colour b, juce::Point<float> to, juce::Point<float> point)
{
    // The direction and length of the gradient; colours are constant along lines at right angles
    // to it.
    const auto d = to - from;
    // Projects the point onto the line from one stop to the other. For the vertical stops (75, 0)
    // and (75, 28) and the point (20.5, 14.5), this is 14.5 * 28 / 784, about 0.52, and x has no
    // influence. The two stops must differ, or the division is by zero.
    const auto t = ((point - from).x * d.x + (point - from).y * d.y) / (d.x * d.x + d.y * d.y);
    // Limiting the share to 0 to 1 gives points beyond a stop that stop's colour, as a linear
    // gradient does when painted.
    return a.interpolatedWith (b, juce::jlimit (0.0f, 1.0f, t));
}

// A gradient probe: the pixel at (x, y) has the gradient's colour there.
Probe gradient (float x, float y, juce::Colour a, juce::Point<float> from, juce::Colour b, juce::Point<float> to)
{
    // The expected colour is worked out for the exact probe point, so moving a probe needs no new
    // colour. It uses pixel's default tolerance.
    return pixel (x, y, along (a, from, b, to, { x, y }));
}

// The largest difference over the four channels, from 0 to 255. Alpha counts like the others, so a
// colour at alpha 0x4c is 179 away from the same colour when opaque. A sum or average would let
// one badly wrong channel hide behind three good ones.
int distance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()));
}

// The state a look is painted in. Two of the flags are set on the button itself, on as its toggle
// state and enabled as its enabled state, while over and down are passed straight to the style's
// paint call.
struct Shown
{
    // Used in failure messages and, with underscores for spaces, in the name of the saved picture.
    const char* name;
    bool on, over, down;
    // The default lets the ordinary states leave this out; offDisabled is the one that sets it to
    // false.
    bool enabled = true;
};

const Shown off { "off", false, false, false };
const Shown offOver { "off and hovered", false, true, false };
// A held button is also hovered, so over is true as well. A look that tests over before down would
// draw this like offOver, and where the expected colours differ the probes catch it.
const Shown offDown { "off and held down", false, true, true };
const Shown onState { "on", true, false, false };
const Shown onOver { "on and hovered", true, true, false };
// Look 25 is the one case that uses this state, because there a press on a button that is on has a
// colour of its own, grey8 instead of the hover's purple1.
const Shown onDown { "on and held down", true, true, true };
// Used for looks 15 and 17, whose background becomes translucent when the button is disabled.
const Shown offDisabled { "off and disabled", false, false, false, false };

struct StateProbes
{
    // The state to paint. The probes beside it are all checked on the one image painted for it.
    Shown shown;
    std::vector<Probe> probes;
};

// One row of the table: what to build and what to expect. The test applies the members in a fixed
// order: look, text, size, icons, then setUp.
struct LookCase
{
    // The number handed to setStyle. It is also collected to count the looks covered, so a second
    // row for the same number adds checks but no coverage.
    int look;
    // The logical size. The probe positions of the row belong to this size, so changing it means
    // working them out again.
    int width, height;
    // Letters with upright stems, "HH" or "hh", whose strokes are wide enough at this scale to
    // show the text colour unmixed; empty for looks tested without a label.
    const char* text;
    // When true, the style gets both its icons before setUp runs.
    bool withIcon;
    // Changes the style before it is painted. It may be empty, written as {}, and the test checks
    // for that before calling it.
    std::function<void (HVXButtonStyleBase&)> setUp;
    // The states to paint, in order. A state left out is simply not checked for that look.
    std::vector<StateProbes> states;
};

// Expected for look 13 when on and hovered. It differs from the three other colours set there, so
// a look that picked the wrong one would show.
const juce::Colour lookHoverGreen { 0xff30d060 };

// Wraps a change to one concrete style class so that it fits LookCase::setUp, which takes the base
// class. Look has to be named at the call, since it cannot be deduced from a lambda.
template <typename Look>
std::function<void (HVXButtonStyleBase&)> setUpAs (std::function<void (Look&)> change)
{
    return [change] (HVXButtonStyleBase& look) {
        // The look number and the type named in the table must agree. If setStyle made another
        // class, the cast gives null and the assertion below records a fatal failure and leaves
        // this lambda only; the test itself carries on with the style unchanged.
        auto* typed = dynamic_cast<Look*> (&look);
        ASSERT_NE (typed, nullptr);
        change (*typed);
    };
}

// The colours the looks' descriptions give for each state, sampled where nothing else is drawn:
// bodies away from texts and icons, outlines on the top edge, texts and icons somewhere in their area.
// clang-format off
std::vector<LookCase> lookCases()
{
    using P = juce::Point<float>;
    // The 150 by 28 pill of the neumorphic text looks: vertical and diagonal gradient points, a
    // body point left of the text, the top edge and the text's area.
    const P top (75, 0), bottom (75, 28), diagonalFrom (2, 2), diagonalTo (146, 24);
    // Halves aim at the middle of a logical pixel: 20.5 * 3 is 61.5, which reads device pixel 61,
    // the middle one of 60 to 62. In the same way oy = 0.5 reads row 1, the middle of a one-pixel
    // outline at the top edge.
    const float bx = 20.5f, by = 14.5f, ox = 75.5f, oy = 0.5f;
    // Centred in the 150 by 28 button: 50 free on the left and right, 5 above and below.
    const juce::Rectangle<float> text (50, 5, 50, 18);
    // A 14 by 14 icon centred in a 28 by 28 button, with 7 free on each side. Larger buttons write
    // out their icon area where they need one.
    const juce::Rectangle<float> squareIcon (7, 7, 14, 14);

    // Looks 0 and 1 are the same when off, so they share these probes: a vertical body gradient, a
    // vertical outline gradient and grey1 text.
    const auto neumorphicOff = std::vector<Probe> { gradient (bx, by, grey7, top, grey8, bottom),
                                                    gradient (ox, oy, grey5, top, grey7, bottom), ink (text, grey1) };
    // Hovering changes nothing but the outline, from a gradient to plain purple2. The body and
    // text are probed again to show that they stay as they were.
    const auto neumorphicOffOver = std::vector<Probe> { gradient (bx, by, grey7, top, grey8, bottom), pixel (ox, oy, purple2),
                                                        ink (text, grey1) };

    // Looks 2 and 14: body from (1, 1), the inner disc over the middle; gradients over the whole button.
    const P corner (0, 0), farCorner (150, 28);
    // 1.1 * 3 is 3.3, so this reads device row 3, the first row of the second logical pixel. That
    // is where the body starting at (1, 1) is visible, before the inner disc covers it; the body
    // point bx, by lies on the disc.
    const float rimX = 75.5f, rimY = 1.1f;

    // Each row gives the look number, width, height, text, whether it has icons, the set-up and
    // then the states with their probes. The numbers run from 0 to 40 without a gap, which the
    // count at the end of the test depends on. Where hovering and pressing expect the same
    // colours, both are still listed in many rows, since a press takes its own path through the
    // flags. Coordinates are fixed to the row's size, and the names top, bottom, corner and the
    // like fit the 150 by 28 rows alone.
    return {
        { 0, 150, 28, "HH", false, {},
          { { off, neumorphicOff },
            { offOver, neumorphicOffOver },
            { offDown, { gradient (bx, by, purple2, diagonalFrom, blue3, diagonalTo), pixel (ox, oy, purple1), ink (text, grey1) } },
            { onState, { gradient (bx, by, blue3, diagonalFrom, purple2, diagonalTo), gradient (ox, oy, purple2, diagonalFrom, purple4, diagonalTo) } },
            { onOver, { gradient (bx, by, blue3, diagonalFrom, purple2, diagonalTo), pixel (ox, oy, grey1) } } } },
        { 1, 150, 28, "HH", false, {},
          { { off, neumorphicOff },
            { offOver, { gradient (bx, by, grey7, top, grey8, bottom), pixel (ox, oy, red1), ink (text, grey1) } },
            { offDown, { gradient (bx, by, grey7, top, grey8, bottom), pixel (ox, oy, red1) } },
            { onState, { gradient (bx, by, red1, diagonalFrom, orange1, diagonalTo), gradient (ox, oy, orange1, diagonalFrom, red1, diagonalTo) } },
            { onOver, { gradient (bx, by, red1, diagonalFrom, orange1, diagonalTo), pixel (ox, oy, grey1) } } } },
        { 2, 150, 28, "HH", false, {},
          { { off, { pixel (rimX, rimY, grey7), pixel (bx, by, grey7), ink (text, grey1) } },
            { offOver, { pixel (rimX, rimY, purple2), pixel (bx, by, grey7) } },
            { offDown, { pixel (rimX, rimY, purple2), pixel (bx, by, grey7) } },
            { onState, { gradient (rimX, rimY, blue3, corner, purple2, farCorner), gradient (bx, by, purple2, corner, purple4, farCorner) } },
            { onOver, { pixel (rimX, rimY, grey1), gradient (bx, by, purple2, corner, purple4, farCorner), ink (text, grey1) } } } },
        { 3, 150, 28, "HH", false, {},
          { { off, { pixel (bx, by, grey7), gradient (ox, oy, grey5, top, grey7, bottom), ink (text, grey1) } },
            { offOver, { pixel (bx, by, grey7), pixel (ox, oy, purple2) } },
            { offDown, { pixel (bx, by, grey7), pixel (ox, oy, purple2) } },
            { onState, { gradient (bx, by, blue3, diagonalFrom, purple2, diagonalTo), gradient (ox, oy, purple2, diagonalFrom, purple4, diagonalTo) } },
            { onOver, { gradient (bx, by, blue3, diagonalFrom, purple2, diagonalTo), pixel (ox, oy, grey1) } } } },
        // Look 4's gradients run down the body from (1, 1) to (1, H - 1) after the layout.
        { 4, 150, 28, "HH", false, {},
          { { off, { gradient (bx, by, grey7, { 1, 1 }, grey8, { 1, 27 }), pixel (ox, oy, grey5), ink (text, grey2) } },
            { offOver, { gradient (bx, by, grey7, { 1, 1 }, grey8, { 1, 27 }), pixel (ox, oy, blue3), ink (text, grey2) } },
            { offDown, { gradient (bx, by, grey7, { 1, 1 }, grey8, { 1, 27 }), pixel (ox, oy, blue3) } },
            { onState, { gradient (bx, by, purple2, { 1, 1 }, purple4, { 1, 27 }), pixel (ox, oy, blue3) } },
            { onOver, { gradient (bx, by, purple2, { 1, 1 }, purple4, { 1, 27 }), pixel (ox, oy, blue3) } } } },
        { 5, 28, 28, "", true, {},
          { { off, { ink (squareIcon, grey1), clear (2.5f, 2.5f) } },
            { offOver, { ink (squareIcon, grey4) } },
            { offDown, { ink (squareIcon, grey4) } },
            { onState, { ink (squareIcon, grey5) } },
            { onOver, { ink (squareIcon, purple2) } } } },
        { 6, 28, 28, "", true, {},
          { { off, { ink (squareIcon, grey2) } },
            { offOver, { ink (squareIcon, grey4) } },
            { offDown, { ink (squareIcon, yellow2) } },
            { onState, { ink (squareIcon, yellow1) } },
            { onOver, { ink (squareIcon, yellow2) } } } },
        { 7, 28, 28, "", true, {},
          { { off, { pixel (14.5f, 2.5f, grey9), ink (squareIcon, grey2) } },
            { offOver, { pixel (14.5f, 2.5f, grey9), ink (squareIcon, grey4) } },
            { offDown, { ink (squareIcon, grey4) } },
            { onState, { pixel (14.5f, 2.5f, grey10), ink (squareIcon, purple2) } },
            { onOver, { pixel (14.5f, 2.5f, grey10), ink (squareIcon, purple1) } } } },
        // Look 8 leaves the icon in its own colours (the settings icon is drawn grey4).
        { 8, 28, 28, "", true, {},
          { { off, { clear (2.5f, 14.5f), ink (squareIcon, grey4) } },
            { offOver, { pixel (2.5f, 14.5f, grey9) } },
            { offDown, { pixel (2.5f, 14.5f, grey9) } },
            { onState, { pixel (2.5f, 14.5f, grey6), ink (squareIcon, grey4) } },
            { onOver, { pixel (2.5f, 14.5f, grey6) } } } },
        { 9, 28, 28, "", true, {},
          { { off, { ink (squareIcon, purple1) } },
            { offOver, { ink (squareIcon, purple2) } },
            { offDown, { ink (squareIcon, grey1) } },
            { onState, { ink (squareIcon, grey5) } },
            { onOver, { ink (squareIcon, grey1) } } } },
        { 10, 28, 28, "", true, {},
          { { off, { ink (squareIcon, grey2) } },
            { offOver, { ink (squareIcon, grey4) } },
            { offDown, { ink (squareIcon, purple2) } },
            { onState, { ink (squareIcon, grey5) } },
            { onOver, { ink (squareIcon, purple2) } } } },
        { 11, 150, 28, "HH", true, {},
          { { off, { ink ({ 150, 28 }, grey1) } },
            { offOver, { ink ({ 150, 28 }, grey3) } },
            { offDown, { ink ({ 150, 28 }, purple2) } },
            { onState, { ink ({ 150, 28 }, grey5) } },
            { onOver, { ink ({ 150, 28 }, purple2) } } } },
        { 12, 150, 28, "HH", true, {},
          { { off, { pixel (ox, oy, grey8), ink (text, grey2), ink ({ 9, 7, 14, 14 }, grey2) } },
            { offOver, { pixel (ox, oy, purple2), ink (text, grey2) } },
            { offDown, { pixel (ox, oy, purple1), ink (text, purple1) } },
            { onState, { pixel (ox, oy, purple2), ink (text, purple2), ink ({ 9, 7, 14, 14 }, purple2) } },
            { onOver, { pixel (ox, oy, purple1), ink (text, purple1) } } } },
        { 13, 28, 28, "", true,
          [] (HVXButtonStyleBase& look)
          {
              // Four different colours, one for each combination of on and hovered, so a style
              // that mixes up two of them fails. Held down while off expects the hover colour,
              // orange1, as there is no separate colour for a press.
              look.offColour = red1;
              look.offHoverColour = orange1;
              look.onColour = yellow1;
              look.onHoverColour = lookHoverGreen;
          },
          { { off, { gradient (4.5f, 14.5f, grey8, { 1, 1 }, grey9, { 26, 26 }), pixel (14.1f, 0.5f, grey10, 24), ink (squareIcon, red1) } },
            { offOver, { pixel (14.1f, 0.5f, purple2, 24), ink (squareIcon, orange1) } },
            { offDown, { pixel (14.1f, 0.5f, purple2, 24), ink (squareIcon, orange1) } },
            { onState, { gradient (4.5f, 14.5f, blue3, { 1, 1 }, purple2, { 26, 26 }),
                         pixel (14.1f, 0.5f, along (purple2, { 1, 1 }, purple4, { 26, 26 }, { 14.1f, 0.5f }), 24), ink (squareIcon, yellow1) } },
            { onOver, { pixel (14.1f, 0.5f, grey2, 24), ink (squareIcon, lookHoverGreen) } } } },
        { 14, 150, 28, "", true, {},
          { { off, { pixel (rimX, rimY, grey7), pixel (bx, by, grey7) } },
            { offOver, { pixel (rimX, rimY, purple2) } },
            { onState, { gradient (rimX, rimY, purple2, corner, purple4, farCorner), gradient (bx, by, blue3, corner, purple2, farCorner),
                         ink ({ 68, 7, 14, 14 }, grey1) } },
            { onOver, { pixel (rimX, rimY, grey1), gradient (bx, by, purple2, corner, purple4, farCorner), ink ({ 68, 7, 14, 14 }, grey1) } } } },
        { 15, 150, 28, "HH", false,
          setUpAs<HVXBS_TextOne> ([] (HVXBS_TextOne& look)
                                  {
                                      // The background must be switched on for the body point
                                      // (3.5, 14.5) to show a colour. When disabled it is expected
                                      // at alpha 0xbf, 191 of 255 or about three quarters, while
                                      // the text stays opaque grey2.
                                      look.drawBackground = true;
                                      look.backgroundColour = grey8;
                                  }),
          { { off, { pixel (3.5f, 14.5f, grey8), ink (text, grey2) } },
            { offOver, { pixel (3.5f, 14.5f, grey8), ink (text, grey4) } },
            { offDown, { ink (text, grey4) } },
            { onState, { ink (text, purple2) } },
            { onOver, { ink (text, purple1) } },
            // Disabled, only the background fades; the text keeps its state colour.
            { offDisabled, { pixel (3.5f, 14.5f, grey8.withAlpha ((juce::uint8) 0xbf)), ink (text, grey2) } } } },
        { 16, 150, 28, "HH", false, [] (HVXButtonStyleBase& look) { look.setText ("LL", (int) red1.getARGB()); },
          { { off, { ink ({ 150, 28 }, red1), ink ({ 150, 28 }, grey2) } },
            { offOver, { ink ({ 150, 28 }, red1), ink ({ 150, 28 }, grey4) } },
            { onState, { ink ({ 150, 28 }, red1), ink ({ 150, 28 }, purple2) } },
            { onOver, { ink ({ 150, 28 }, purple1) } } } },
        { 17, 150, 28, "HH", false,
          setUpAs<HVXBS_TextOne> ([] (HVXBS_TextOne& look)
                                  {
                                      // Look 17 is the same class as look 15, so it takes the same
                                      // set-up, but its text colours differ: grey4 when off, for
                                      // instance, where look 15 has grey2. A different background
                                      // colour, grey9, is given here.
                                      look.drawBackground = true;
                                      look.backgroundColour = grey9;
                                  }),
          { { off, { ink (text, grey4), pixel (3.5f, 14.5f, grey9) } },
            { offOver, { ink (text, grey6) } },
            { onState, { ink (text, grey2) } },
            { onOver, { ink (text, grey4) } },
            { offDisabled, { pixel (3.5f, 14.5f, grey9.withAlpha ((juce::uint8) 0xbf)), ink (text, grey4) } } } },
        // Look 18: the dot at (1, H / 2 - 3) is a ring when off and filled when on; the label follows it.
        { 18, 150, 28, "HH", false, {},
          { { off, { clear (4.0f, 14.0f), pixel (1.2f, 14.0f, grey1, 24), ink ({ 12, 0, 138, 28 }, grey1) } },
            { offOver, { pixel (1.2f, 14.0f, grey3, 24), ink ({ 12, 0, 138, 28 }, grey3) } },
            { onState, { pixel (4.0f, 14.0f, purple2), ink ({ 12, 0, 138, 28 }, purple2) } },
            { onOver, { pixel (4.0f, 14.0f, purple1), ink ({ 12, 0, 138, 28 }, purple1) } } } },
        { 19, 150, 28, "HH", false, {},
          { { off, { pixel (3.5f, 14.5f, grey10), ink (text, grey2) } },
            { offOver, { pixel (3.5f, 14.5f, purple2), ink (text, grey1) } },
            { offDown, { pixel (3.5f, 14.5f, purple2) } },
            { onState, { pixel (3.5f, 14.5f, grey10), ink (text, grey2) } } } },
        { 20, 150, 28, "HH", false, {},
          { { off, { pixel (2.5f, 6.5f, grey2), ink ({ 24, 0, 126, 28 }, grey1) } },
            { offOver, { pixel (2.5f, 6.5f, grey4) } },
            { offDown, { pixel (2.5f, 6.5f, grey4) } },
            { onState, { pixel (2.5f, 6.5f, purple2), ink ({ 24, 0, 126, 28 }, grey1) } },
            { onOver, { pixel (2.5f, 6.5f, purple1) } } } },
        { 21, 150, 28, "HH", false, {},
          { { off, { pixel (bx, by, grey3), ink (text, grey7) } },
            { offOver, { pixel (bx, by, grey5), ink (text, grey3) } },
            { offDown, { pixel (bx, by, purple2), ink (text, grey2) } },
            { onState, { pixel (bx, by, blue3), ink (text, grey2) } },
            { onOver, { pixel (bx, by, purple2), ink (text, grey2) } } } },
        { 22, 250, 28, "HH", false, {},
          { { off, { clear (230.5f, 14.5f), ink ({ 12, 5, 40, 18 }, grey2) } },
            { offOver, { pixel (230.5f, 14.5f, grey9), gradient (230.5f, 0.5f, grey5, { 0, 0 }, grey7, { 0, 28 }) } },
            { onState, { gradient (230.5f, 14.5f, purple2, { 0, 0 }, blue3, { 0, 28 }), pixel (230.5f, 0.5f, purple2),
                         ink ({ 12, 5, 40, 18 }, grey2) } } } },
        // Look 23: the outline is two pixels wide when on.
        { 23, 250, 42, "HH", false, {},
          { { off, { pixel (230.5f, 30.5f, grey10), pixel (150.5f, 0.5f, grey7), pixel (150.5f, 1.5f, grey10),
                     ink ({ 50, 13, 150, 16 }, grey4) } },
            { offOver, { pixel (150.5f, 0.5f, purple2), ink ({ 50, 13, 150, 16 }, grey2) } },
            { onState, { pixel (230.5f, 30.5f, grey10), pixel (150.5f, 0.5f, grey2), pixel (150.5f, 1.5f, grey2),
                         ink ({ 50, 13, 150, 16 }, grey2) } } } },
        { 24, 150, 28, "HH", false, {},
          { { off, { clear (bx, by), pixel (ox, oy, grey7), ink (text, grey4) } },
            { offOver, { clear (bx, by), gradient (ox, oy, grey5, top, grey7, bottom), ink (text, grey2) } },
            { onState, { gradient (bx, by, grey6, top, grey8, bottom), gradient (ox, oy, grey5, top, grey7, bottom), ink (text, grey2) } } } },
        // Look 25: the pill shows the state a press leads to.
        { 25, 28, 120, "HH", false, {},
          { { off, { pixel (14.5f, 0.5f, grey6), ink ({ 4, 40, 20, 40 }, grey2) } },
            { offOver, { pixel (14.5f, 0.5f, grey8) } },
            { offDown, { pixel (14.5f, 0.5f, purple1) } },
            { onState, { pixel (14.5f, 0.5f, purple2) } },
            { onOver, { pixel (14.5f, 0.5f, purple1) } },
            { onDown, { pixel (14.5f, 0.5f, grey8) } } } },
        { 26, 150, 28, "HH", false, setUpAs<HVXBSSolvik_MBWidgetTab> ([] (HVXBSSolvik_MBWidgetTab& look) { look.tabKind = 1; }),
          { { off, { clear (3.5f, 14.5f), ink (text, grey2) } },
            { offOver, { pixel (3.5f, 14.5f, grey9), ink (text, grey2) } },
            { onState, { pixel (3.5f, 14.5f, purple2), ink (text, grey1) } },
            { onOver, { pixel (3.5f, 14.5f, purple2.withAlpha ((juce::uint8) 0xbf)), ink (text, grey1) } } } },
        { 27, 150, 40, "HH", true, {},
          { { off, { ink ({ 9, 8, 14, 14 }, grey4), ink ({ 55, 6, 40, 20 }, grey4) } },
            { offOver, { ink ({ 9, 8, 14, 14 }, grey2), ink ({ 55, 6, 40, 20 }, grey2) } },
            { onState, { ink ({ 9, 8, 14, 14 }, grey2) } },
            { onOver, { ink ({ 9, 8, 14, 14 }, grey4) } } } },
        // Look 28: the accent marker at the left edge only when on.
        { 28, 80, 60, "HH", true, {},
          { { off, { clear (1.5f, 30.5f), ink ({ 33, 15, 14, 14 }, grey2), ink ({ 20, 34, 40, 18 }, grey2) } },
            { offOver, { ink ({ 33, 15, 14, 14 }, grey4) } },
            { onState, { pixel (1.5f, 30.5f, purple2), ink ({ 33, 15, 14, 14 }, grey2) } },
            { onOver, { pixel (1.5f, 30.5f, purple2), ink ({ 33, 15, 14, 14 }, grey4) } } } },
        { 29, 100, 40, "HH", true, {},
          { { off, { clear (95.5f, 35.5f), ink ({ 4, 3, 14, 14 }, grey5), ink ({ 20, 3, 40, 14 }, grey5) } },
            { offOver, { gradient (95.5f, 35.5f, grey8, { 100, 40 }, grey9, { 0, 0 }), ink ({ 4, 3, 14, 14 }, grey5) } },
            { onState, { clear (95.5f, 35.5f), ink ({ 4, 3, 14, 14 }, purple2) } },
            { onOver, { gradient (95.5f, 35.5f, grey8, { 100, 40 }, grey9, { 0, 0 }), ink ({ 4, 3, 14, 14 }, purple1) } } } },
        { 30, 28, 28, "", true, {},
          { { off, { pixel (3.5f, 14.5f, grey9), pixel (14.5f, 0.5f, grey8), ink (squareIcon, grey2) } },
            { offOver, { pixel (14.5f, 0.5f, purple2) } },
            { onState, { pixel (14.5f, 0.5f, grey8), ink (squareIcon, purple2) } },
            { onOver, { pixel (14.5f, 0.5f, purple2), ink (squareIcon, purple2) } } } },
        { 31, 100, 28, "HH", false, setUpAs<HVXBSDrevin_MBWidgetTab> ([] (HVXBSDrevin_MBWidgetTab& look) { look.tabPosition = 1; }),
          { { off, { clear (20.5f, 10.5f), pixel (0.5f, 14.5f, grey7), ink ({ 30, 5, 40, 20 }, grey2) } },
            { offOver, { clear (20.5f, 10.5f), ink ({ 30, 5, 40, 20 }, grey4) } },
            { onState, { pixel (20.5f, 10.5f, purple3), pixel (0.5f, 14.5f, grey7), ink ({ 30, 5, 40, 20 }, grey2) } },
            { onOver, { pixel (20.5f, 10.5f, purple3), ink ({ 30, 5, 40, 20 }, grey4) } } } },
        { 32, 100, 28, "", true, {},
          { { off, { pixel (90.5f, 20.5f, purple2), ink ({ 53, 7, 14, 14 }, grey1) } },
            { offOver, { pixel (90.5f, 20.5f, grey5), ink ({ 53, 7, 14, 14 }, grey1) } },
            { onState, { pixel (90.5f, 20.5f, purple2) } },
            { onOver, { pixel (90.5f, 20.5f, purple2) } } } },
        { 33, 100, 28, "", true, {},
          { { off, { pixel (10.5f, 20.5f, grey10), ink ({ 33, 7, 14, 14 }, grey2) } },
            { offOver, { pixel (10.5f, 20.5f, grey10), ink ({ 33, 7, 14, 14 }, grey4) } },
            { onState, { pixel (10.5f, 20.5f, purple2), ink ({ 33, 7, 14, 14 }, grey2) } },
            { onOver, { pixel (10.5f, 20.5f, purple2), ink ({ 33, 7, 14, 14 }, grey4) } } } },
        { 34, 150, 28, "HH", true, {},
          { { off, { ink ({ 150, 28 }, grey2) } },
            { offOver, { ink ({ 150, 28 }, grey4) } },
            { onState, { ink ({ 150, 28 }, purple2) } },
            { onOver, { ink ({ 150, 28 }, purple1) } } } },
        // Look 35: off selects "Local" (the left segment), on selects "Cloud"; hovering darkens the
        // unselected segment.
        { 35, 212, 22, "", false, {},
          { { off, { pixel (60.5f, 19.5f, purple2, 12), pixel (165.5f, 19.5f, grey8, 12), ink ({ 10, 0, 97, 22 }, grey2) } },
            { offOver, { pixel (60.5f, 19.5f, purple2, 12), pixel (165.5f, 19.5f, grey8.darker (0.4f), 12) } },
            { onState, { pixel (60.5f, 19.5f, grey8, 12), pixel (165.5f, 19.5f, purple2, 12), ink ({ 125, 0, 87, 22 }, grey2) } },
            { onOver, { pixel (60.5f, 19.5f, grey8.darker (0.4f), 12), pixel (165.5f, 19.5f, purple2, 12) } } } },
        { 36, 150, 28, "HH", false, {},
          { { off, { clear (120.5f, 14.5f), ink ({ 5, 4, 30, 20 }, grey4) } },
            { offOver, { pixel (120.5f, 14.5f, grey9), pixel (120.5f, 0.5f, grey8), ink ({ 5, 4, 30, 20 }, grey4) } },
            { onState, { pixel (120.5f, 14.5f, grey8), ink ({ 5, 4, 30, 20 }, grey2) } },
            { onOver, { pixel (120.5f, 14.5f, grey8), ink ({ 5, 4, 30, 20 }, grey2) } } } },
        { 37, 124, 30, "HH", false, {},
          { { off, { pixel (110.5f, 5.5f, grey10), ink ({ 9, 6, 40, 18 }, grey4), ink ({ 100, 10, 16, 11 }, grey4) } },
            { offOver, { ink ({ 9, 6, 40, 18 }, grey2), ink ({ 100, 10, 16, 11 }, grey2) } },
            { onState, { pixel (110.5f, 5.5f, grey10), ink ({ 9, 6, 40, 18 }, grey2) } },
            { onOver, { ink ({ 9, 6, 40, 18 }, grey4) } } } },
        { 38, 150, 28, "hh", false, {},
          { { off, { clear (140.5f, 14.5f), ink ({ 7, 4, 40, 20 }, juce::Colour (0x4cd9d9d9)) } },
            // The translucent text over the translucent hover body.
            { offOver, { pixel (140.5f, 14.5f, juce::Colour (0x4c272727)),
                         ink ({ 7, 4, 40, 20 }, juce::Colour (0x4c272727).overlaidWith (juce::Colour (0x4cd9d9d9))) } },
            { offDown, { pixel (140.5f, 14.5f, juce::Colour (0xff646464)), ink ({ 7, 4, 40, 20 }, juce::Colour (0xffd9d9d9)) } },
            { onState, { pixel (140.5f, 14.5f, juce::Colour (0xff272727)), ink ({ 7, 4, 40, 20 }, juce::Colour (0xffd9d9d9)) } },
            { onOver, { pixel (140.5f, 14.5f, juce::Colour (0xff646464)) } } } },
        { 39, 150, 28, "hh", false, {},
          { { off, { ink ({ 7, 4, 40, 20 }, grey1.withAlpha ((juce::uint8) 0x4c)) } },
            { offOver, { ink ({ 7, 4, 40, 20 }, grey1.withAlpha ((juce::uint8) 0x80)) } },
            { offDown, { ink ({ 7, 4, 40, 20 }, grey1.darker (0.4f)) } },
            { onState, { ink ({ 7, 4, 40, 20 }, grey1) } },
            { onOver, { ink ({ 7, 4, 40, 20 }, grey1.darker (0.4f)) } } } },
        { 40, 150, 28, "HH", true, {},
          { { off, { pixel (140.5f, 14.5f, juce::Colour (0xff494949)), pixel (ox, oy, juce::Colour (0xffacacac)), ink (text, juce::Colour (0xffd9d9d9)),
                     ink ({ 9, 7, 14, 14 }, juce::Colour (0xffd9d9d9)) } },
            { offOver, { pixel (140.5f, 14.5f, juce::Colour (0x4c494949)), ink (text, juce::Colour (0xffd9d9d9)) } },
            { onState, { pixel (140.5f, 14.5f, juce::Colour (0xff494949)) } } } },
    };
}
// clang-format on

juce::Image paintLook (HVXButton& button, const Shown& shown)
{
    // Both button states are set on each call, so the button can be reused from state to state and
    // a disabled one is enabled again by the next. No listeners are told about the toggle, which
    // keeps the painting free of side effects from clicks.
    button.setToggleState (shown.on, juce::dontSendNotification);
    button.setEnabled (shown.enabled);
    // The last argument clears the image to transparent, which clear probes and translucent
    // colours depend on. A 150 by 28 button gives 450 by 84 device pixels.
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) button.getWidth() * renderScale),
                       juce::roundToInt ((float) button.getHeight() * renderScale), true);
    juce::Graphics g (image);
    // The style goes on drawing in logical units; this transform enlarges them to the image's
    // device pixels and must be in place before paint is called.
    g.addTransform (juce::AffineTransform::scale (renderScale));
    // Hover and press are passed as arguments, so they need no real pointer. They are independent
    // of the toggle and enabled states set on the button above.
    button.getStyle().paint (g, shown.over, shown.down);
    return image;
}

// Turns a logical point into a device pixel by scaling and cutting off the fraction: (1.2, 14)
// becomes (3, 42). The point has to lie within the button, because JUCE returns transparent black
// outside the image, which a clear probe would accept.
juce::Colour pixelAt (const juce::Image& image, juce::Point<float> logical)
{
    return image.getPixelAt ((int) (logical.x * renderScale), (int) (logical.y * renderScale));
}

// Empty when the probe holds, else what was found.
juce::String check (const juce::Image& image, const Probe& probe)
{
    // Only the alpha matters here, since a fully transparent pixel has no visible colour to
    // compare.
    if (probe.kind == Probe::Kind::clear)
    {
        const auto found = pixelAt (image, probe.area.getPosition());
        return found.getAlpha() == 0 ? juce::String() : "drawn " + found.toDisplayString (true);
    }

    // The colour read back has its alpha kept separate, so translucent bodies are compared with
    // colours such as grey8 at alpha 0xbf rather than with a blend over some background.
    if (probe.kind == Probe::Kind::pixel)
    {
        const auto found = pixelAt (image, probe.area.getPosition());
        return distance (found, probe.colour) <= probe.tolerance ? juce::String() : "found " + found.toDisplayString (true);
    }

    // The area in device pixels, cut to the image so that the loops stay within it: (7, 7, 14, 14)
    // becomes (21, 21, 42, 42).
    const auto area = (probe.area * renderScale).toNearestInt().getIntersection (image.getBounds());
    // One more than the largest possible distance, 255, so the first pixel looked at always
    // replaces it. If the area is empty after the cut, 256 remains and the probe fails instead of
    // passing unnoticed.
    int nearest = 256;
    juce::Colour nearestColour;

    // Searches the whole area for the pixel nearest to the expected colour instead of stopping at
    // a match, so that a failure can report how close the look came.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (const auto d = distance (image.getPixelAt (x, y), probe.colour); d < nearest)
            {
                // Distance and colour are updated together, so the colour reported is the one the
                // distance belongs to. Among equally near pixels the first is kept, as the
                // comparison is strict.
                nearest = d;
                nearestColour = image.getPixelAt (x, y);
            }

    // Blended edge pixels do not matter: one pixel within the tolerance is enough, and in a text
    // or icon that is usually the inside of a stroke.
    return nearest <= probe.tolerance ? juce::String() : "nearest " + nearestColour.toDisplayString (true);
}

// Each look, in the states its description gives colours for, shows those colours where they are
// drawn: a body, an outline, a text or an icon in the wrong colour, or a state drawn like another,
// fails here.
TEST (ButtonLookColours, EveryLookShowsTheColoursOfItsStates)
{
    // Declared before the buttons, which are given its address, so that it outlives them. All
    // cases share this one object.
    FakeProcessorInterface processor;
    // A set, so a look that appears in several rows is counted once.
    std::set<int> covered;

    for (const auto& lookCase : lookCases())
    {
        HVXButton button (&processor);
        // Must come before getStyle below: the reference taken there has to be the style under
        // test, and the icons and set-up are applied to that object.
        button.setStyle (lookCase.look);
        button.setButtonText (lookCase.text);
        // The size is set before the set-up and the painting, because paintLook takes the image
        // size from the button and the probes assume this layout.
        button.setSize (lookCase.width, lookCase.height);
        auto& look = button.getStyle();

        // Both icons are filled, with two different pictures, whether or not the look draws the
        // second. Looks without icons keep theirs empty.
        if (lookCase.withIcon)
        {
            look.icon.setSvgData (HVXAssets::settingsIcon_svg, (size_t) HVXAssets::settingsIcon_svgSize);
            look.secondIcon.setSvgData (HVXAssets::saveIcon_svg, (size_t) HVXAssets::saveIcon_svgSize);
        }

        // Calling an empty std::function would throw, so rows with {} skip this. It runs after the
        // text and icons are in place and can therefore replace them, as look 16 does with
        // setText.
        if (lookCase.setUp)
            lookCase.setUp (look);

        // Counted even if the probes fail later; this records that the look has a row, not that it
        // is right.
        covered.insert (lookCase.look);

        for (const auto& state : lookCase.states)
        {
            // A new image for each state, so nothing painted for an earlier state can satisfy a
            // probe of this one.
            const auto image = paintLook (button, state.shown);
            // Remembers a failure until all probes of the state are done, so the picture is
            // written once however many of them fail.
            bool failed = false;

            for (const auto& probe : state.probes)
            {
                const auto problem = check (image, probe);

                // An empty text means the probe holds; otherwise the text says what was found and
                // ends the message below.
                if (problem.isNotEmpty())
                {
                    failed = true;
                    // Records the failure without leaving the test, so a single run lists all
                    // wrong colours in all looks.
                    ADD_FAILURE() << "look " << lookCase.look << ", " << state.shown.name << ": expected "
                                  << probe.colour.toDisplayString (true) << " at " << probe.area.toString() << ", "
                                  << problem;
                }
            }

            if (failed)
            {
                // For look 5 in the state "off and hovered" this gives
                // ButtonLook_5_off_and_hovered.png, so each look and state has its own file and a
                // later run replaces it.
                const auto file = renderFolder().getChildFile ("ButtonLook_" + juce::String (lookCase.look) + "_"
                                                               + juce::String (state.shown.name).replace (" ", "_") + ".png");
                // A JUCE file stream opens an existing file at its end, so without this the new
                // picture would be added after the old one and the old one would still be shown.
                file.deleteFile();
                juce::FileOutputStream stream (file);
                juce::PNGImageFormat().writeImageToStream (image, stream);
            }
        }
    }

    // Fails when a style is added without a row in lookCases. It compares counts, so it says that
    // a look is missing but not which one.
    EXPECT_EQ ((int) covered.size(), HVXButtonStyle::numStyles);
}
} // namespace
