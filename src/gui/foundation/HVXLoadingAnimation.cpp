/*
 * Animates a busy indicator from one number, the phase in milliseconds: start resets it, the frame
 * callback advances it and asks for a repaint, and paint turns it into dot colours or a bar
 * position. Dot positions are computed in resized alone, so dotSize and animationStyle must be set
 * before the component gets its bounds.
 */
#include "gui/foundation/HVXLoadingAnimation.h"

#include "gui/foundation/HVXPalette.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace
{
constexpr float degreesPerDot = 45.0f;
constexpr float trackFadeStart = 0.4f;
constexpr float trackFadeEnd = 0.6f;
constexpr float barMiddleWidth = 36.0f;
constexpr float barWidthShrink = 12.0f;

juce::ColourGradient trackGradient (float width)
{
    juce::ColourGradient gradient (HVXPalette::grey5.withAlpha ((juce::uint8) 0), 0.0f, 0.0f,
                                   HVXPalette::grey5.withAlpha ((juce::uint8) 0), width, 0.0f, false);
    gradient.addColour (trackFadeStart, HVXPalette::grey5);
    gradient.addColour (trackFadeEnd, HVXPalette::grey5);
    return gradient;
}
} // namespace

HVXLoadingAnimation::HVXLoadingAnimation (HVXProcessorInterface* processor)
    : HVXComponent (processor)
{
    setInterceptsMouseClicks (false, false);
}

HVXLoadingAnimation::~HVXLoadingAnimation() = default;

void HVXLoadingAnimation::start()
{
    phaseMs = 0.0f;
    setCallVBlankCallback (true);
    repaint();
}

void HVXLoadingAnimation::vBlankCallback()
{
    if (! isShownOnScreen())
        return;

    repaint();
    phaseMs += (float) getFrameIntervalMs();

    // Carries the remainder into the next cycle, so wrapping loses no time: 1010 becomes 10.
    while (phaseMs >= cycleMs)
        phaseMs -= cycleMs;
}

void HVXLoadingAnimation::resized()
{
    if (animationStyle != dotsStyle)
        return;

    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    // Leaves half a dot at the edge: 60 by 60 pixels with 12-pixel dots gives a radius of 24. Dot
    // 0 sits at the top and, as y grows downwards, dot 2 is the rightmost.
    const auto radius = (juce::jmin (width, height) - dotSize) / 2.0f;

    for (int k = 0; k < numDots; ++k)
    {
        const auto angle = juce::degreesToRadians (degreesPerDot * (float) k);
        const juce::Point<float> centre (width / 2.0f + radius * std::sin (angle), height / 2.0f - radius * std::cos (angle));
        dotBounds[(size_t) k] = juce::Rectangle<float> (dotSize, dotSize).withCentre (centre);
    }
}

juce::Colour HVXLoadingAnimation::dotColour (int k) const
{
    const auto position = phaseMs / cycleMs * (float) numDots;
    const auto lit = ((int) position) % numDots;

    if (k == lit)
        return HVXPalette::grey2;

    // The dots behind the lit one fade with the cube of their distance round the circle.
    const auto behind = juce::jlimit (0.0f, 1.0f, (float) lit - position + 1.0f);
    // At phase 187.5 the position is 1.5, so dot 1 is lit and behind is 0.5; dot 0 gets e = 7.5 /
    // 8, cubed 0.82, and dot 2 gets 1.5 / 8, cubed almost 0. The double modulo keeps a negative k
    // - lit in range.
    const auto e = ((float) (((k - lit) % numDots + numDots) % numDots) + behind) / (float) numDots;
    return HVXPalette::grey5.interpolatedWith (HVXPalette::grey2, e * e * e);
}

void HVXLoadingAnimation::paint (juce::Graphics& g)
{
    if (animationStyle == barStyle)
        paintBar (g);
    else
        paintDots (g);
}

void HVXLoadingAnimation::paintDots (juce::Graphics& g) const
{
    for (int k = 0; k < numDots; ++k)
    {
        g.setColour (dotColour (k));
        g.fillEllipse (dotBounds[(size_t) k]);
    }
}

void HVXLoadingAnimation::paintBar (juce::Graphics& g) const
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto track = trackGradient (width);

    g.setGradientFill (track);
    g.drawLine (0.0f, height / 2.0f, width, height / 2.0f, 1.0f);

    if (! isCallingVBlankCallback() || width <= 0.0f)
        return;

    const auto t = phaseMs / cycleMs;
    // The sine eases the sweep: t at 0, 0.5 and 1 gives s near -1, 0 and 1, so the bar is slow, 24
    // wide and 1 high at the ends, and 36 wide at full height in the middle.
    const auto angle = t < 0.0f ? -juce::MathConstants<float>::halfPi
                                : (juce::jmin (t, 1.0f) - 0.5f) * juce::MathConstants<float>::pi;
    const auto s = juce::dsp::FastMathApproximations::sin (angle);
    const auto middle = juce::jlimit (0.0f, 1.0f, (s + 1.0f) / 2.0f);
    const auto barWidth = barMiddleWidth - barWidthShrink * std::abs (s);
    const auto barHeight = height + (1.0f - height) * std::abs (s);
    const auto x = middle * width - barWidth / 2.0f;
    const auto y = height / 2.0f - barHeight / 2.0f;
    // The bar's ends take the track's colour one bar width either side of its middle, so the bar
    // fades with the track.
    const auto low = juce::jlimit (0.0f, 1.0f, middle - barWidth / width);
    const auto high = juce::jlimit (0.0f, 1.0f, middle + barWidth / width);

    juce::ColourGradient bar (track.getColourAtPosition (low), x, 0.0f, track.getColourAtPosition (high),
                              x + barWidth, 0.0f, false);
    bar.addColour (0.5, HVXPalette::grey4.withAlpha (track.getColourAtPosition (middle).getAlpha()));

    g.setGradientFill (bar);
    g.fillRoundedRectangle (x, y, barWidth, barHeight, barWidth);
}
