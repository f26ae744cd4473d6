/*
 * Compares the fonts, icons and backplate held in HVXAssets with their files on disk, then checks
 * that the pictures can be used. The tables at the top drive the tests: the first test walks all
 * of them, two go through the icons alone and one decodes the backplate. Both icon tests load a
 * block into an HVXSvgIcon, one to measure the drawing and one to paint it in a probe colour. The
 * tables are constant, so the tests share no changing state.
 */
#include "HVXAssets.h"

#include "gui/foundation/HVXSvgIcon.h"
#include "support/ComponentRenderer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct Asset
{
    const char* file;
    const char* data;
    // Counts the bytes of the file only: the zero byte that follows the block is at data[size].
    int size;
    // Fonts and the backplate leave these at 0; only the icon tests read them.
    float width = 0.0f, height = 0.0f; // nominal size of an SVG
};

// HVX_ASSET (uiFont, ttf) gives "uiFont.ttf", HVXAssets::uiFont_ttf and HVXAssets::uiFont_ttfSize,
// in the order of the first three members of Asset. An icon's row adds its width and height after
// them.
#define HVX_ASSET(name, extension) #name "." #extension, HVXAssets::name##_##extension, HVXAssets::name##_##extension##Size

const Asset fonts[] = {
    { HVX_ASSET (uiFont, ttf) },
    { HVX_ASSET (displayFont, ttf) },
    { HVX_ASSET (symbolFont, ttf) },
    { HVX_ASSET (monoFont, otf) },
};

const Asset icons[] = {
    { HVX_ASSET (settingsIcon, svg), 14, 14 },
    { HVX_ASSET (notificationIcon, svg), 12, 14 },
    { HVX_ASSET (saveIcon, svg), 14, 14 },
    { HVX_ASSET (saveIconAlt, svg), 14, 14 },
    { HVX_ASSET (randomIcon, svg), 24, 24 },
    { HVX_ASSET (randomIconAlt, svg), 14, 13 },
    { HVX_ASSET (tooltipIcon, svg), 28, 18 },
    { HVX_ASSET (tooltipIconAlt, svg), 8, 14 },
    { HVX_ASSET (arrowPrevious, svg), 20, 20 },
    { HVX_ASSET (arrowNext, svg), 20, 20 },
    { HVX_ASSET (closeIcon, svg), 12, 12 },
    { HVX_ASSET (issueIllustration, svg), 330, 70 },
    { HVX_ASSET (issueIllustrationUpdate, svg), 330, 70 },
    { HVX_ASSET (issueIllustrationForcedDownload, svg), 330, 70 },
    { HVX_ASSET (updateIconForced, svg), 48, 45 },
    { HVX_ASSET (updateIcon, svg), 38, 45 },
    { HVX_ASSET (inputSendIcon, svg), 8, 9 },
    { HVX_ASSET (limiterIcon, svg), 10, 10 },
    { HVX_ASSET (lowCrossoverIcon, svg), 24, 24 },
    { HVX_ASSET (filterTypeArrowPrevious, svg), 20, 20 },
    { HVX_ASSET (filterTypeArrowNext, svg), 20, 20 },
    { HVX_ASSET (dropdownChevron, svg), 11, 7 },
    { HVX_ASSET (gearKnobFace, svg), 32, 32 },
    { HVX_ASSET (checkBoxTick, svg), 16, 14 },
    { HVX_ASSET (onlineOfflineIcon1, svg), 107, 22 },
    { HVX_ASSET (onlineOfflineIcon2, svg), 107, 22 },
    { HVX_ASSET (onlineOfflineIcon3, svg), 9, 13 },
    { HVX_ASSET (onlineOfflineIcon4, svg), 17, 10 },
};

const Asset backplate { HVX_ASSET (effectPanelBackplate, png) };

#undef HVX_ASSET

juce::File assetFile (const char* name)
{
    return juce::File (VARNEL_ASSET_DIR).getChildFile (name);
}

void expectEmbeddedAsItsFile (const Asset& asset)
{
    SCOPED_TRACE (asset.file);
    juce::MemoryBlock file;
    // A failed ASSERT leaves only this helper, so the caller's loop still goes on to the next
    // asset.
    ASSERT_TRUE (assetFile (asset.file).loadFileAsData (file));

    // Has to stop on a mismatch: memcmp reads file.getSize() bytes and would run past the end of a
    // shorter block.
    ASSERT_EQ ((size_t) asset.size, file.getSize());
    EXPECT_EQ (std::memcmp (asset.data, file.getData(), file.getSize()), 0);
    EXPECT_EQ (asset.data[asset.size], 0) << "the block is not followed by a zero byte";
}
} // namespace

TEST (Assets, EveryBlockHoldsItsFileFollowedByAZeroByte)
{
    for (const auto& asset : fonts)
        expectEmbeddedAsItsFile (asset);

    for (const auto& asset : icons)
        expectEmbeddedAsItsFile (asset);

    expectEmbeddedAsItsFile (backplate);

    // Every embedded file is in the tables above: nothing else is carried.
    const auto files = juce::File (VARNEL_ASSET_DIR).findChildFiles (juce::File::findFiles, false, "*.svg;*.png;*.ttf;*.otf");
    // 4 fonts, 28 icons and the backplate make 33. The search stays out of subfolders, and a file
    // added to the folder without a row in a table fails here.
    EXPECT_EQ ((size_t) files.size(), std::size (fonts) + std::size (icons) + 1);
}

TEST (Assets, EverySvgStartsWithItsRootAndParsesToItsNominalSize)
{
    for (const auto& icon : icons)
    {
        SCOPED_TRACE (icon.file);
        // The String is built without a length, so it relies on the zero byte after the block.
        EXPECT_TRUE (juce::String (icon.data).startsWith ("<svg"));

        HVXSvgIcon holder;
        holder.setSvgData (icon.data, (size_t) icon.size);
        // Stops the whole test, not just this icon, because the drawable is dereferenced next.
        ASSERT_NE (holder.getDrawable(), nullptr);

        const auto area = holder.getDrawable()->getContentArea();
        EXPECT_EQ (area, juce::Rectangle<float> (0.0f, 0.0f, icon.width, icon.height));
    }
}

TEST (Assets, TheBackplateDecodesToTwiceThePanelSize)
{
    const auto image = juce::ImageFileFormat::loadFrom (backplate.data, (size_t) backplate.size);
    ASSERT_TRUE (image.isValid());
    // The panel is 746 x 431, so twice that is 1492 x 862.
    EXPECT_EQ (image.getWidth(), 1492);
    EXPECT_EQ (image.getHeight(), 862);
}

// The looks recolour icons through their fill and stroke attributes: an icon whose colours sat
// anywhere else would keep them. Every icon but the gear (whose outline alone is used) must take a
// colour everywhere it draws.
TEST (Assets, EveryRecolourableIconTakesTheColourItIsGiven)
{
    // Opaque, with three different channels, so leftover black, white or grey cannot pass for it.
    const auto probe = juce::Colour (0xff12d456);

    for (const auto& icon : icons)
    {
        // Compares addresses, not contents: the table holds the same pointer.
        if (icon.data == HVXAssets::gearKnobFace_svg)
            continue;

        SCOPED_TRACE (icon.file);
        HVXSvgIcon holder;
        holder.setSvgData (icon.data, (size_t) icon.size);
        holder.setColour (probe);

        // Enlarged so that thin strokes cover whole pixels: an 8 x 9 icon becomes 32 x 36 pixels.
        constexpr float scale = 4.0f;
        varnel::test::PaintedComponent canvas ((int) icon.width, (int) icon.height,
                                               [&holder, &icon] (juce::Graphics& g) { holder.drawFitted (g, { icon.width, icon.height }); });
        const auto image = varnel::test::renderComponent (canvas, scale);

        // Only fully opaque pixels are judged; the soft edges of a shape are partly transparent
        // and are skipped.
        auto opaquePixels = 0;
        auto otherColours = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() == 0xff)
                {
                    ++opaquePixels;
                    // The scale is 1 because x and y already count pixels of the enlarged image.
                    otherColours += varnel::test::pixelsMatch (image, 1.0f, { { (float) x, (float) y, probe } }) ? 0 : 1;
                }

        // Without this, an icon that draws nothing would pass with no wrong colours.
        EXPECT_GT (opaquePixels, 0) << "draws nothing solid";
        EXPECT_EQ (otherColours, 0);
    }
}
