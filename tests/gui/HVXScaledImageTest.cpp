/*
 * Checks how an embedded picture is decoded and resized to the device pixels of an area, and what
 * is left when an input is unusable. A test sets the data, area and scale fields, then calls
 * update, which is what brings the held image in line with them.
 */
#include "HVXAssets.h"
#include "gui/foundation/HVXScaledImage.h"

#include <gtest/gtest.h>

TEST (ScaledImage, HoldsTheEmbeddedImageAtTheAreasDevicePixels)
{
    const struct
    {
        juce::Rectangle<float> area;
        float scale;
        int width, height;
    } cases[] = {
        { { 0.0f, 0.0f, 746.0f, 431.0f }, 1.0f, 746, 431 },
        { { 0.0f, 0.0f, 746.0f, 431.0f }, 2.0f, 1492, 862 },
        { { 10.0f, 5.0f, 100.0f, 50.0f }, 1.5f, 150, 75 },
    };

    // The size is the area's size times the scale: 100 x 50 at 1.5 gives 150 x 75. The area's
    // position of 10, 5 adds nothing.
    for (const auto& c : cases)
    {
        HVXScaledImage image;
        image.data = HVXAssets::effectPanelBackplate_png;
        image.size = HVXAssets::effectPanelBackplate_pngSize;
        image.area = c.area;
        image.scale = c.scale;
        image.update();

        ASSERT_TRUE (image.image.isValid());
        EXPECT_EQ (image.image.getWidth(), c.width);
        EXPECT_EQ (image.image.getHeight(), c.height);
    }
}

TEST (ScaledImage, WithoutDataOrAreaNothingChangesAndBadBytesGiveNoImage)
{
    HVXScaledImage image;
    image.area = { 0.0f, 0.0f, 10.0f, 10.0f };
    image.update();
    EXPECT_FALSE (image.image.isValid());

    image.data = HVXAssets::effectPanelBackplate_png;
    image.size = HVXAssets::effectPanelBackplate_pngSize;
    image.update();
    ASSERT_TRUE (image.image.isValid());

    image.area = {};
    image.update(); // an empty area keeps the last picture
    EXPECT_EQ (image.image.getWidth(), 10);

    image.area = { 0.0f, 0.0f, 10.0f, 10.0f };
    // 10 x 0.01 is 0.1 pixel. Unlike the empty area above, this drops the picture held so far.
    image.scale = 0.01f; // below one device pixel
    image.update();
    EXPECT_FALSE (image.image.isValid());

    static const char notAnImage[] = "not an image";
    image.data = notAnImage;
    image.size = (int) sizeof (notAnImage);
    // Back to a usable size, so that the bytes alone are the reason for having no image.
    image.scale = 1.0f;
    image.update();
    EXPECT_FALSE (image.image.isValid());
}
