/*
 * Builds the editor's gradients, shadows, symbol text and rim shapes from plain JUCE drawing
 * calls. The drawing functions paint straight into the given graphics context, while
 * makeSymbolText and createHalfRingPath return objects for the caller to draw. Nothing is cached
 * between calls: fillConicGradient, for one, computes its whole image anew each time, so its cost
 * grows with the area.
 */
#include "gui/foundation/HVXDrawingHelpers.h"

#include "gui/foundation/HVXPalette.h"
#include "gui/foundation/HVXTypefaces.h"

#include <cmath>

namespace hvx
{
namespace
{
// Must stay larger than the shadow's radius plus its offset (3 + 1), so that the shadow of the
// ring's outer edge does not reach into the path.
constexpr float innerShadowMargin = 10.0f;
constexpr int innerShadowRadius = 3;

constexpr float conicTurnsPerOffset = 0.8f;
// Just below 1, so a position stays within a single turn even where rounding in the subtraction of
// the floor would give exactly 1.
constexpr float conicLastPosition = 0.9999999f;

constexpr juce::juce_wchar sharpSign = 0x266F;
constexpr juce::juce_wchar flatSign = 0x266D;

constexpr int halfRingSteps = 50;
constexpr float halfRingStep = 0.06283186f; // pi / 50, as a float
} // namespace

void drawGradientPanel (juce::Graphics& g, juce::Rectangle<int> area, float cornerSize)
{
    const auto x = (float) area.getX();
    const auto y = (float) area.getY();
    const auto w = (float) area.getWidth();
    const auto h = (float) area.getHeight();

    g.setGradientFill (juce::ColourGradient (HVXPalette::grey6, x, y, HVXPalette::grey8, x, y + h, false));
    g.fillRoundedRectangle (x, y, w, h, cornerSize);

    g.setGradientFill (juce::ColourGradient (HVXPalette::grey5, x, y, HVXPalette::grey7, x, y + h, false));
    // A stroke is centred on its outline, so the half-pixel inset keeps it inside the panel: for x
    // = 0 and w = 100 the outline runs from 0.5 to 99.5 and the stroke covers 0 to 100. The clamp
    // keeps a panel under one pixel from getting a negative size.
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), cornerSize, 1.0f);
}

void drawInnerShadow (juce::Graphics& g, const juce::Path& path, juce::Colour colour)
{
    auto ring = path;
    ring.addRectangle (path.getBounds().expanded (innerShadowMargin));
    // With even-odd filling the path's inside, covered by both shapes, becomes a hole. Non-zero
    // winding could fill it, and the shadow would then cover the whole shape instead of hugging
    // its edge.
    ring.setUsingNonZeroWinding (false);

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (path);
    juce::DropShadow (colour, innerShadowRadius, { 0, 1 }).drawForPath (g, ring);
}

void fillConicGradient (juce::Graphics& g, const juce::ColourGradient& gradient, juce::Rectangle<int> area,
                        float angleOffset)
{
    // An empty area would ask for an image without pixels.
    if (area.isEmpty())
        return;

    // The table JUCE itself would use for this gradient untransformed: its entry count follows the
    // distance between the gradient's points.
    juce::HeapBlock<juce::PixelARGB> table;
    const auto entries = gradient.createLookupTable (juce::AffineTransform(), table);

    // A software image, whose pixels can be written directly; the table's entries are premultiplied,
    // as the image's pixels are.
    juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), false, juce::SoftwareImageType());
    // Integer halves put the centre on a whole pixel: a width of 5 gives column 2. There dx and dy
    // are both 0, for which atan2 returns 0, so the centre pixel takes the colour half way along
    // the gradient (before the offset).
    const auto centreX = area.getX() + area.getWidth() / 2;
    const auto centreY = area.getY() + area.getHeight() / 2;
    const auto turn = 1.0f / juce::MathConstants<float>::twoPi;

    {
        // The image is created uncleared, so the loops must write every pixel. The enclosing block
        // ends the pixel access before the image is drawn.
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

        for (int row = 0; row < area.getHeight(); ++row)
        {
            const auto dy = (float) (area.getY() + row - centreY);

            for (int column = 0; column < area.getWidth(); ++column)
            {
                const auto dx = (float) (area.getX() + column - centreX);
                // atan2 runs from -pi to pi, which becomes 0 to 1: straight up gives 0.25, right
                // 0.5 and down 0.75. An angleOffset of 0.5 adds 0.4, so right becomes 0.9 and down
                // 1.15.
                auto t = (std::atan2 (dy, dx) + juce::MathConstants<float>::pi) * turn + angleOffset * conicTurnsPerOffset;
                // Taking off the floor wraps any number of turns, negative ones included: 1.15
                // becomes 0.15 and -0.2 becomes 0.8. The table index then lies between 0 and
                // entries - 1; with 256 entries, 0.25 picks entry 64.
                t = juce::jlimit (0.0f, conicLastPosition, t - std::floor (t));

                *reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (column, row)) = table[juce::roundToInt (t * (float) (entries - 1))];
            }
        }
    }

    g.drawImageAt (image, area.getX(), area.getY());
}

void drawFadedLine (juce::Graphics& g, float y, float startX, float endX, juce::Colour edgeColour)
{
    juce::ColourGradient gradient (edgeColour, startX, y, edgeColour, endX, y, false);
    // Equal colours at both stops hold the middle flat: from 0 to 100 the line fades in up to 40
    // and fades out from 60.
    gradient.addColour (0.4, HVXPalette::grey5);
    gradient.addColour (0.6, HVXPalette::grey5);

    g.setGradientFill (gradient);
    // The line is centred on y, so a y ending in .5 fills one pixel row and a whole number spreads
    // it over two.
    g.drawLine (startX, y, endX, y, 1.0f);
}

juce::AttributedString makeSymbolText (const juce::String& text, const juce::Font& font, juce::Colour colour)
{
    const auto& symbolTypeface = HVXTypefaces::symbolTypeface();
    // Two thirds of the font's height: the signs sit in the line like small capitals.
    const auto symbolFont = (symbolTypeface != nullptr ? juce::Font (symbolTypeface) : juce::Font())
                                .withHeight (font.getHeight() / 3.0f * 2.0f);

    juce::AttributedString result;

    // Steps through whole characters, not bytes, giving each its own font: in a C sharp only the
    // sign takes the symbol font. Empty text gives an empty result.
    for (auto c = text.getCharPointer(); ! c.isEmpty(); ++c)
    {
        const auto character = *c;
        const auto isAccidental = character == sharpSign || character == flatSign;
        result.append (juce::String::charToString (character), isAccidental ? symbolFont : font, colour);
    }

    return result;
}

juce::Path createHalfRingPath (float centreX, float centreY, float radiusA, float radiusB, float angle)
{
    juce::Path path;
    // The outward half starts here at theta 0. Its loop stops one step short of pi, because the
    // second loop begins exactly there.
    path.startNewSubPath (0.0f, radiusB);

    for (int i = 1; i < halfRingSteps; ++i)
    {
        const auto theta = (float) i * halfRingStep;
        path.lineTo (radiusA * std::sin (theta), radiusB * std::cos (theta));
    }

    for (int i = 0; i < halfRingSteps; ++i)
    {
        // Runs back from pi to one step above 0, and closing the path joins the start. With radii
        // 18 and 20, the two sides at theta = pi / 2 are (18, 0) and (20, 0), a width of 2.
        const auto theta = juce::MathConstants<float>::pi - (float) i * halfRingStep;
        path.lineTo (radiusB * std::sin (theta), radiusB * std::cos (theta));
    }

    path.closeSubPath();
    // The rotation must come first, while the shape still lies around the origin; after the move
    // it would swing the shape around the origin instead of its own centre.
    path.applyTransform (juce::AffineTransform::rotation (angle).translated (centreX, centreY));
    return path;
}
} // namespace hvx
