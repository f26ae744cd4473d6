/*
 * Paints the button styles into PNG contact sheets. For each style number a fresh button is made,
 * sized and given two icons, then its look is painted once per state into a small image that is
 * copied to a cell of a sheet. The sheets are written to disk after all the painting is done. The
 * assertions cover opening and writing the files, while the pictures themselves are left to the
 * eye.
 */
#include "gui/controls/HVXButton.h"
#include "gui/controls/HVXButtonStyle.h"
#include "gui/foundation/HVXPalette.h"
#include "support/ComponentRenderer.h"
#include "support/FakeProcessorInterface.h"

#include "HVXAssets.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
// Every button look in its states (off, off hovered, on, on hovered, held down), one row per look,
// with an icon and a text, on the panel colour: a picture to review after a run. The colours of the
// states are checked by ButtonLookColours.
TEST (ButtonLooksGallery, EveryLookRendersInItsStates)
{
    FakeProcessorInterface processor;
    constexpr int cellWidth = 220, cellHeight = 44, columns = 5;
    constexpr float scale = 1.0f;
    const struct
    {
        bool on, over, down;
    } states[columns] = {
        { false, false, false }, { false, true, false }, { true, false, false }, { true, true, false }, { false, true, true }
    };

    constexpr int rowsPerSheet = 14;
    // Rounds up so that a part-filled last sheet still counts: 41 styles would give (41 + 13) / 14
    // = 3 sheets.
    constexpr int numSheets = (HVXButtonStyle::numStyles + rowsPerSheet - 1) / rowsPerSheet;
    juce::Image sheets[numSheets];

    for (auto& sheet : sheets)
    {
        sheet = juce::Image (juce::Image::ARGB, (int) (cellWidth * columns * scale), (int) (cellHeight * rowsPerSheet * scale), true);
        juce::Graphics (sheet).fillAll (HVXPalette::grey8);
    }

    for (int index = 0; index < HVXButtonStyle::numStyles; ++index)
    {
        auto& sheet = sheets[index / rowsPerSheet];
        const auto row = index % rowsPerSheet;
        HVXButton button (&processor);
        button.setStyle (index);
        button.setButtonText ("Preset");
        // The widest button, 212, plus the inset of 8 used below just fills a cell of 220.
        button.setSize (index == 35 ? 212 : 150, index == 37 ? 30 : 28);
        // Taken after setStyle, which can replace the look object and leave an earlier reference
        // dangling.
        auto& look = button.getStyle();
        look.icon.setSvgData (HVXAssets::settingsIcon_svg, (size_t) HVXAssets::settingsIcon_svgSize);
        look.secondIcon.setSvgData (HVXAssets::saveIcon_svg, (size_t) HVXAssets::saveIcon_svgSize);

        for (int column = 0; column < columns; ++column)
        {
            button.setToggleState (states[column].on, juce::dontSendNotification);
            juce::Image cell (juce::Image::ARGB, (int) (button.getWidth() * scale), (int) (button.getHeight() * scale), true);

            {
                // The block ends this Graphics before the cell is copied, so its drawing is
                // complete by then.
                juce::Graphics g (cell);
                g.addTransform (juce::AffineTransform::scale (scale));
                look.paint (g, states[column].over, states[column].down);
            }

            juce::Graphics target (sheet);
            target.drawImageAt (cell, (int) ((column * cellWidth + 8) * scale), (int) ((row * cellHeight + 8) * scale));
        }
    }

    for (int i = 0; i < numSheets; ++i)
    {
        const auto file = renderFolder().getChildFile ("Gallery_buttons_" + juce::String (i + 1) + ".png");
        // FileOutputStream appends to an existing file, so an old picture has to go first.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (sheets[i], stream));
    }
}
} // namespace
