/*
 * Turns a button's size into pill outlines and gradients, draws those outlines, and sets up the
 * shadow behind a look. The shape and gradient functions keep no state, so a look can call them
 * afresh at each resize or paint.
 */
#include "gui/controls/HVXNeumorphicLookHelpers.h"

#include "gui/controls/HVXButton.h"

namespace hvx
{
void attachNeumorphicShadow (HVXButtonStyleBase& look, int shadowStyle)
{
    auto& shadow = *look.shadow;
    shadow.setOwner (look.owner);

    // A repaint is requested only when a setting differs, so attaching again with the same style
    // requests none here.
    if (! shadow.enabled || ! shadow.hideWhenOwnerDisabled)
    {
        shadow.enabled = true;
        shadow.hideWhenOwnerDisabled = true;
        shadow.repaint();
    }

    if (shadow.style != shadowStyle)
    {
        shadow.style = shadowStyle;
        shadow.repaint();
    }
}

juce::Path halfPixelPill (int width, int height)
{
    const auto w = (float) juce::jmax (width - 1, 0);
    const auto h = (float) juce::jmax (height - 1, 0);
    juce::Path path;
    // The half-pixel inset lets a one-pixel stroke, centred on the path, fill whole pixels: at
    // width 40 the path runs from 0.5 to 39.5 and the stroke from 0 to 40.
    path.addRoundedRectangle (0.5f, 0.5f, w, h, h / 2.0f, h / 2.0f, true, true, true, true);
    return path;
}

juce::Path insetPill (int width, int height)
{
    const auto corner = (float) height / 2.0f;
    juce::Path path;
    path.addRoundedRectangle (1.0f, 1.0f, (float) juce::jmax (width - 2, 0), (float) juce::jmax (height - 2, 0),
                              corner, corner, true, true, true, true);
    return path;
}

juce::ColourGradient diagonalGradient (juce::Colour from, juce::Colour to, int width, int height)
{
    return { from, 2.0f, 2.0f, to, (float) (width - 4), (float) (height - 4), false };
}

juce::ColourGradient verticalGradient (juce::Colour from, juce::Colour to, int width, int height)
{
    const auto middle = (float) (width / 2);
    return { from, middle, 0.0f, to, middle, (float) height, false };
}

void strokeOutline (juce::Graphics& g, const juce::Path& outline)
{
    g.strokePath (outline, juce::PathStrokeType (1.0f));
}

void fillAndStroke (juce::Graphics& g, const juce::Path& outline, const juce::FillType& body, const juce::FillType& stroke)
{
    g.setFillType (body);
    // The fill goes first because the stroke's inner half overlaps it.
    g.fillPath (outline);
    g.setFillType (stroke);
    strokeOutline (g, outline);
}
} // namespace hvx
