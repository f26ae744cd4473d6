#include "gui/foundation/HVXBackdrop.h"

#include "support/ComponentRenderer.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
// A panel (with a paintOverChildren over everything), a sibling behind the target that reaches
// under it, a sibling in front of it, and a child of the target.
struct Scene
{
    Scene()
    {
        panel.setSize (200, 120);
        behind.setBounds (20, 10, 90, 60);
        target.setBounds (50, 30, 100, 70);
        front.setBounds (120, 60, 60, 50);
        child.setBounds (10, 10, 30, 30);
        target.addAndMakeVisible (child);

        for (auto* c : { &behind, &target, &front })
            panel.addAndMakeVisible (*c);
    }

    class Panel final : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override
        {
            g.setGradientFill (juce::ColourGradient (juce::Colours::darkgrey, 0.0f, 0.0f, juce::Colours::black, 0.0f, 120.0f, false));
            g.fillAll();
        }

        void paintOverChildren (juce::Graphics& g) override
        {
            g.setColour (juce::Colours::yellow.withAlpha (0.5f));
            g.fillRect (0, 95, 200, 10);
        }
    };

    Panel panel;
    PaintedComponent behind { 90, 60, [] (juce::Graphics& g) { g.fillAll (juce::Colours::red.withAlpha (0.7f)); } };
    PaintedComponent target { 100, 70, [] (juce::Graphics& g) { g.fillAll (juce::Colours::blue); } };
    PaintedComponent front { 60, 50, [] (juce::Graphics& g) { g.fillAll (juce::Colours::green); } };
    PaintedComponent child { 30, 30, [] (juce::Graphics& g) { g.fillAll (juce::Colours::white); } };
};

juce::Image backdropOf (juce::Component& target, float scale)
{
    juce::Image picture (juce::Image::ARGB, juce::roundToInt ((float) target.getWidth() * scale),
                         juce::roundToInt ((float) target.getHeight() * scale), true);
    juce::Graphics g (picture);
    g.addTransform (juce::AffineTransform::scale (scale));
    hvx::paintBackdrop (target, g);
    return picture;
}
} // namespace

// The backdrop is the panel as the window paints it with the target and what lies in front of it
// left out, and without the panel's paintOverChildren: its own painting and the sibling behind.
TEST (Backdrop, IsWhatLiesBehindTheComponent)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        Scene scene;
        const auto backdrop = backdropOf (scene.target, scale);

        Scene expected;
        expected.target.setVisible (false);
        expected.front.setVisible (false);
        const auto whole = renderComponent (expected.panel, scale);
        const auto offset = (expected.target.getPosition().toFloat() * scale).toInt();
        const auto overlayTop = (int) (95.0f * scale) - offset.y;
        const auto overlayBottom = (int) (105.0f * scale) - offset.y;
        int differing = 0;

        for (int y = 0; y < backdrop.getHeight(); ++y)
            for (int x = 0; x < backdrop.getWidth(); ++x)
                if ((y < overlayTop || y >= overlayBottom) && backdrop.getPixelAt (x, y) != whole.getPixelAt (x + offset.x, y + offset.y))
                    ++differing;

        EXPECT_EQ (differing, 0);

        // Nothing of the target's child or of the sibling in front; not the overlay either, which
        // the window paints over the target: the panel's grey shows there.
        EXPECT_NE (pixelAt (backdrop, scale, 15.0f, 15.0f), juce::Colours::white);
        EXPECT_NE (pixelAt (backdrop, scale, 85.0f, 45.0f), juce::Colours::green);
        const auto underOverlay = pixelAt (backdrop, scale, 95.0f, 68.0f);
        EXPECT_NEAR (underOverlay.getRed(), underOverlay.getBlue(), 4);
    }
}

// It can be painted only where nothing on the way up draws from an image of its own, through an
// effect or translucent; it covers every pixel when it starts from an opaque component.
TEST (Backdrop, NeedsAPlainWayUpAndIsOpaqueFromAnOpaqueComponent)
{
    Scene scene;
    juce::Component lonely;
    EXPECT_FALSE (hvx::canPaintBackdrop (lonely));
    EXPECT_TRUE (hvx::canPaintBackdrop (scene.target));
    EXPECT_FALSE (hvx::isBackdropOpaque (scene.target));

    scene.panel.setOpaque (true);
    EXPECT_TRUE (hvx::isBackdropOpaque (scene.target));

    scene.panel.setAlpha (0.75f);
    EXPECT_FALSE (hvx::canPaintBackdrop (scene.target));
    scene.panel.setAlpha (1.0f);

    scene.panel.setBufferedToImage (true);
    EXPECT_FALSE (hvx::canPaintBackdrop (scene.target));
    scene.panel.setBufferedToImage (false);
    EXPECT_TRUE (hvx::canPaintBackdrop (scene.target));
}
