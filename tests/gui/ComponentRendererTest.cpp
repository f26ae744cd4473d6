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
