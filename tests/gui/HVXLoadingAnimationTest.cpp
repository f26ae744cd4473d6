/*
 * Tests a loading indicator with two styles, a ring of dots and a bar, both driven by one phase in
 * milliseconds that wraps at 1000. Layout happens on resize, colours are worked out from the
 * phase, and the vertical blank callback moves the phase on. Tests of layout, colour and drawing
 * set phaseMs by hand on an animation without a processor. The timing test uses a fixture with a
 * window on the desktop and a known frame rate, and calls the callback itself.
 */
#include "foundation/HVXGlobalInfo.h"
#include "gui/foundation/HVXLoadingAnimation.h"
#include "gui/foundation/HVXPalette.h"
#include "support/ComponentRenderer.h"
#include "support/FakeProcessorInterface.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
TEST (LoadingAnimation, DotsSitOnACircleClockwiseFromTwelve)
{
    HVXLoadingAnimation animation (nullptr);
    // The dot size and, further down, the style are set before setSize, because the dots are laid
    // out when the size changes.
    animation.dotSize = 3.0f;
    animation.setSize (16, 16);

    // In a 16 px square a 3 px dot has 13 px of travel, so its top left corner runs from 0 to 13
    // with 6.5 as the middle. Dots are 45 degrees apart, so every second index lands on a quarter
    // of the circle.
    const struct
    {
        int k;
        juce::Rectangle<float> bounds;
    } cases[] = {
        { 0, { 6.5f, 0, 3, 3 } }, { 2, { 13, 6.5f, 3, 3 } }, { 4, { 6.5f, 13, 3, 3 } }, { 6, { 0, 6.5f, 3, 3 } }
    };

    for (const auto& c : cases)
    {
        const auto& b = animation.dotBounds[(size_t) c.k];
        EXPECT_NEAR (b.getX(), c.bounds.getX(), 1.0e-4f) << c.k;
        EXPECT_NEAR (b.getY(), c.bounds.getY(), 1.0e-4f) << c.k;
        EXPECT_EQ (b.getWidth(), 3.0f);
    }

    // The bar style lays out no dots.
    HVXLoadingAnimation bar (nullptr);
    bar.animationStyle = HVXLoadingAnimation::barStyle;
    bar.setSize (100, 10);
    EXPECT_TRUE (bar.dotBounds[0].isEmpty());
}

TEST (LoadingAnimation, TheLitDotAndTheFadingTail)
{
    HVXLoadingAnimation animation (nullptr);

    animation.phaseMs = 0.0f;
    EXPECT_EQ (animation.dotColour (0), HVXPalette::grey2);
    EXPECT_EQ (animation.dotColour (7), HVXPalette::grey2); // just behind: e = 1
    EXPECT_EQ (animation.dotColour (1), HVXPalette::grey5.interpolatedWith (HVXPalette::grey2, 0.25f * 0.25f * 0.25f));

    animation.phaseMs = 500.0f;
    EXPECT_EQ (animation.dotColour (4), HVXPalette::grey2);
    EXPECT_NE (animation.dotColour (0), HVXPalette::grey2);

    // Halfway to the next dot, the one behind has faded by half a step.
    animation.phaseMs = 62.5f;
    EXPECT_EQ (animation.dotColour (7), HVXPalette::grey5.interpolatedWith (HVXPalette::grey2, std::pow (7.5f / 8.0f, 3.0f)));
}

struct ShownAnimation : TempDataRootTest
{
    ShownAnimation()
    {
        processor.globalInfo = &globalInfo;
        globalInfo.setProperty ("FRAME_RATE_INDEX", 1); // 30 fps: 33.3 ms a frame
        window.setBounds (0, 0, 60, 60);
        // addChildComponent leaves the animation hidden, so a test decides when it starts to show.
        // The window itself must be on the desktop and visible for that.
        window.addChildComponent (animation);
        animation.setBounds (10, 10, 40, 40);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    // The order matters: members are destroyed from the last to the first, so the animation goes
    // while its window, the global info and the processor still exist.
    FakeProcessorInterface processor;
    HVXGlobalInfo globalInfo { &processor };
    juce::Component window;
    HVXLoadingAnimation animation { &processor };
};

TEST_F (ShownAnimation, ThePhaseAdvancesByTheFrameIntervalOnlyWhileShowing)
{
    animation.setVisible (true);
    animation.start();
    EXPECT_TRUE (animation.isCallingVBlankCallback());

    // One 33.333 ms frame from here passes the end of the cycle: 1023.333 wraps to 23.333, so the
    // remainder is kept and not reset to 0.
    animation.phaseMs = 990.0f;
    animation.vBlankCallback();
    EXPECT_NEAR (animation.phaseMs, 23.333f, 1.0e-3f);

    // A callback that arrives while hidden must leave the phase alone; once visible again it goes
    // on from the same value, 23.333 + 33.333 = 56.667.
    animation.setVisible (false);
    animation.vBlankCallback();
    EXPECT_NEAR (animation.phaseMs, 23.333f, 1.0e-3f);

    animation.setVisible (true);
    animation.vBlankCallback();
    EXPECT_NEAR (animation.phaseMs, 56.667f, 1.0e-3f);

    // Stopping keeps the picture; starting again begins the cycle anew.
    animation.setCallVBlankCallback (false);
    EXPECT_NEAR (animation.phaseMs, 56.667f, 1.0e-3f);
    animation.start();
    EXPECT_EQ (animation.phaseMs, 0.0f);
}

TEST (LoadingAnimation, Renders)
{
    HVXLoadingAnimation dots (nullptr);
    dots.dotSize = 5.0f;
    dots.setSize (40, 40);
    dots.phaseMs = 300.0f;
    const auto dotPictures = renderComponentAtBothScales (dots, "LoadingAnimation_dots");
    // 300 / 125 = 2.4, so dot 2 is the lit one. The probe takes its centre from the layout instead
    // of repeating the geometry.
    const auto lit = dots.dotBounds[2].getCentre();
    EXPECT_TRUE (pixelsMatch (dotPictures.scale1, 1.0f, { { lit.x, lit.y, HVXPalette::grey2, 30 } }));

    // The bar: with the callback off only the track; running at t = 0.5 a 36 px bar in the middle.
    HVXLoadingAnimation bar (nullptr);
    bar.animationStyle = HVXLoadingAnimation::barStyle;
    bar.setSize (200, 8);
    bar.phaseMs = 500.0f;
    const auto still = renderComponent (bar, 1.0f);
    EXPECT_TRUE (pixelsMatch (still, 1.0f, { { 100, 1, juce::Colours::transparentBlack } }));

    // Turns the bar on without touching the phase; start would set it back to 0 and the bar would
    // not be in the middle. Centred on 200 px, a 36 px bar covers x 82 to 118, so x 100 hits it
    // and x 70 misses. Both probes are at y 1, where the track alone leaves the pixel clear.
    bar.setCallVBlankCallback (true);
    const auto running = renderComponentAtBothScales (bar, "LoadingAnimation_bar");
    EXPECT_TRUE (pixelsMatch (running.scale1, 1.0f, { { 100, 1, HVXPalette::grey4, 20 }, { 70, 1, juce::Colours::transparentBlack } }));
}
} // namespace
