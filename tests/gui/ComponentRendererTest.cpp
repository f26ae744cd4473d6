#include "support/ComponentRenderer.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>

using namespace varnel::test;

// The offscreen renderer is what every view test uses to leave a picture behind: check that it
// writes a PNG of the right size with the component's own pixels in it.
TEST_F (TempDataRootTest, RendersAComponentToAPngFileAtTheRequestedScale)
{
    struct Filled final : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff3366cc)); }
    };

    Filled component;
    component.setSize (40, 30);

    const auto file = dataRoot().getChildFile ("filled.png");
    ASSERT_TRUE (renderComponentToPng (component, file, 2.0f));

    const auto image = juce::ImageFileFormat::loadFrom (file);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 80);
    EXPECT_EQ (image.getHeight(), 60);
    EXPECT_EQ (image.getPixelAt (40, 30).getARGB(), 0xff3366ccu);
}

// Probes are given in logical coordinates and find the same place at both scales; a mismatch names
// the probe and the colour found.
TEST (ComponentRenderer, ProbesFindLogicalPointsAtBothScalesAndReportMismatches)
{
    PaintedComponent halves (20, 10, [] (juce::Graphics& g) {
        g.fillAll (juce::Colours::black);
        g.setColour (juce::Colours::white);
        g.fillRect (10, 0, 10, 10);
    });
    const auto rendered = renderComponentAtBothScales (halves, "bench-halves");

    EXPECT_EQ (rendered.scale1.getWidth(), 20);
    EXPECT_EQ (rendered.scale2.getWidth(), 40);
    EXPECT_TRUE (renderFolder().getChildFile ("bench-halves@2x.png").existsAsFile());

    for (const auto& [image, scale] : { std::pair { rendered.scale1, 1.0f }, std::pair { rendered.scale2, 2.0f } })
        EXPECT_TRUE (pixelsMatch (image, scale, { { 9.5f, 5.0f, juce::Colours::black, 0 }, { 10.0f, 5.0f, juce::Colours::white, 0 } }));

    const auto mismatch = pixelsMatch (rendered.scale2, 2.0f, { { 3.0f, 4.0f, juce::Colours::white } });
    EXPECT_FALSE (mismatch);
    EXPECT_NE (std::string (mismatch.message()).find ("at (3, 4) x2"), std::string::npos) << mismatch.message();
}

// Window tests need a screen that holds the editor at twice its native 746 by 431: on a smaller one
// (Xvfb's default is 640 by 480) the editor picks another scale and the tests would see another
// layout. The test executable runs on such a screen through scripts/with-screen.
TEST (ComponentRenderer, RealWindowsOpenOnAScreenThatHoldsTheEditorAtScaleTwo)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    EXPECT_GE (display->userArea.getWidth(), 2 * 746);
    EXPECT_GE (display->userArea.getHeight(), 2 * 431);

    juce::Component window;
    window.setSize (746, 431);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    EXPECT_NE (window.getPeer(), nullptr);
    window.removeFromDesktop();
}
