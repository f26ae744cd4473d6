/*
 * Checks an effect panel's preset bar against a live node: its geometry, its separator lines, the
 * name on its label, and stepping through sub-presets. The fixture supplies the processor, the
 * node and the sub-preset folder; a test first writes the node's name property or preset files,
 * then builds the bar and reads its child buttons directly. The name property at
 * CommonNodePropertyIds[1] links the parts: the label shows it, the menu ticks the file it names,
 * and the arrows step from it.
 */
#include "EditorFixture.h"
#include "MenuOutline.h"

#include "gui/editor/HVXEffectPanelPresetBar.h"
#include "gui/foundation/HVXPalette.h"
#include "support/ComponentRenderer.h"

using namespace varnel::test;

namespace
{
class EffectPanelPresetBarTest : public EditorFixture
{
protected:
    // The bar sits at y = 1, so with the default height of 26 a 28-pixel panel keeps one free row
    // above and below it. Set the node's name property before calling this, because the tests read
    // the label straight after it returns.
    std::unique_ptr<HVXEffectPanelPresetBar> makeBar (int width = 746, int height = 26)
    {
        auto bar = std::make_unique<HVXEffectPanelPresetBar> (&processor, kind, filterNodeId);
        bar->setBounds (0, 1, width, height);
        return bar;
    }
};

TEST_F (EffectPanelPresetBarTest, LayoutIsAnchoredToBothEdges)
{
    // The second size changes only the height and the third only the width, so a failure tells
    // which dimension moved a child.
    const struct
    {
        int width, height;
    } sizes[] = { { 746, 26 }, { 746, 27 }, { 900, 26 } };

    for (const auto& size : sizes)
    {
        const auto bar = makeBar (size.width, size.height);
        const auto w = size.width;
        SCOPED_TRACE (juce::String (w) + "x" + juce::String (size.height));

        EXPECT_EQ (bar->tooltipButton->getBounds(), juce::Rectangle<int> (174, 1, 24, 24));
        EXPECT_EQ (bar->notificationButton->getBounds(), juce::Rectangle<int> (230, 1, 24, 24));
        EXPECT_EQ (bar->previousButton->getBounds(), juce::Rectangle<int> (258, 1, 24, 24));
        // The label alone takes up the width: at 746 it is 182 wide and ends at 464, exactly where
        // the next button starts; at 900 it is 336 wide.
        EXPECT_EQ (bar->presetLabel->getBounds(), juce::Rectangle<int> (282, 1, w - 564, 24));
        EXPECT_EQ (bar->nextButton->getBounds(), juce::Rectangle<int> (w - 282, 1, 24, 24));
        EXPECT_EQ (bar->saveButton->getBounds(), juce::Rectangle<int> (w - 254, 1, 24, 24));
        EXPECT_EQ (bar->randomButton->getBounds(), juce::Rectangle<int> (w - 226, 1, 24, 24));
        EXPECT_EQ (bar->settingsButton->getBounds(), juce::Rectangle<int> (w - 198, 1, 24, 24));
        EXPECT_EQ (bar->cpuMeter->getBounds(), juce::Rectangle<int> (w - 158, 6, 64, 16));
    }

    // Each line keeps two pixels from the buttons beside it: at 746 the save button spans 492 to
    // 516, between the lines at 490 and 518.
    EXPECT_EQ (HVXEffectPanelPresetBar::separatorPositions (746), (std::array<int, 6> { 200, 228, 256, 490, 518, 546 }));
}

TEST_F (EffectPanelPresetBarTest, DrawsItsSeparatorsOverThePanel)
{
    nodeState().setProperty (CommonNodePropertyIds[1], "deep BASS hz", nullptr);
    const auto bar = makeBar();
    PaintedComponent panel (746, 28, [] (juce::Graphics& g) { g.fillAll (HVXPalette::grey8); });
    panel.addAndMakeVisible (*bar);

    const auto rendered = renderComponentAtBothScales (panel, "EffectPanelPresetBar");
    // clang-format off
    EXPECT_TRUE (pixelsMatch (rendered.scale1, 1.0f, { { 200.5f, 13.0f, HVXPalette::grey6, 20 },
                                                       { 546.5f, 13.0f, HVXPalette::grey6, 20 },
                                                       { 214.0f, 13.0f, HVXPalette::grey8 },
                                                       { 200.5f, 3.0f, HVXPalette::grey8 } }));
    // clang-format on
}

TEST_F (EffectPanelPresetBarTest, LabelFollowsTheNodesSubPresetName)
{
    // The outer spaces are trimmed, and "bpm" becomes capitals while the other words get title
    // case.
    nodeState().setProperty (CommonNodePropertyIds[1], "  warm PAD bpm ", nullptr);
    const auto bar = makeBar();
    EXPECT_EQ (bar->presetLabel->getButtonText(), "Warm Pad BPM");
    EXPECT_EQ (bar->presetLabel->getTooltip(), "Current Preset");

    // Any of the three messages refreshes it, whatever it carries.
    for (const auto& name : { MessageNames::subPresetSaved, MessageNames::subPresetLoadFinished, MessageNames::presetLoadFinished })
    {
        nodeState().setProperty (CommonNodePropertyIds[1], "after " + name, nullptr);
        // The label is read right after the post, so the refresh has to happen before postMessage
        // returns.
        processor.getMessageManager()->postMessage (name, "Another Kind");
        EXPECT_EQ (bar->presetLabel->getButtonText(), hvx::toTitleCase ("after " + name, true, true));
    }

    // Removing the property posts none of the three messages, so the refresh is called by hand.
    nodeState().removeProperty (CommonNodePropertyIds[1], nullptr);
    bar->refreshPresetLabel();
    EXPECT_TRUE (bar->presetLabel->getButtonText().isEmpty());
}

TEST_F (EffectPanelPresetBarTest, ArrowsStepAndTheLabelMenuTicksTheLoadedOne)
{
    writeSubPreset ("Factory/A.xml");
    writeSubPreset ("Factory/B.xml");
    writeSubPreset ("User/C.xml");
    // Lower case on purpose: the menu still ticks "B", and the arrows still find their starting
    // place.
    nodeState().setProperty (CommonNodePropertyIds[1], "b", nullptr);
    const auto bar = makeBar();

    EXPECT_EQ (outlineMenu (bar->buildSubPresetMenu().menu),
               juce::StringArray ({ "Factory > [x]", "  1 A", "  2 B [x]", "User >", "  3 C", "-", "4 Show user folder" }));

    // Steps run through the folders as one list that wraps at both ends: B to C crosses from
    // Factory into User, C goes on to A, and back from A is C again.
    bar->nextButton->onClick();
    EXPECT_EQ (bar->presetLabel->getButtonText(), "C");
    bar->nextButton->onClick();
    EXPECT_EQ (bar->presetLabel->getButtonText(), "A");
    bar->previousButton->onClick();
    EXPECT_EQ (bar->presetLabel->getButtonText(), "C");

    // The casts give the braced list a single pointer type, without which the loop could not
    // deduce its element type.
    for (auto* button : { bar->previousButton.get(), bar->nextButton.get(), bar->presetLabel.get(),
                          static_cast<HVXButton*> (bar->saveButton.get()), static_cast<HVXButton*> (bar->randomButton.get()),
                          static_cast<HVXButton*> (bar->settingsButton.get()), static_cast<HVXButton*> (bar->tooltipButton.get()),
                          static_cast<HVXButton*> (bar->notificationButton.get()) })
    {
        EXPECT_EQ (button->getStyle().offColour, HVXPalette::grey4);
        EXPECT_EQ (button->getStyle().onHoverColour, HVXPalette::yellow2);
    }

    EXPECT_EQ (bar->settingsMenu->getTickPredicates().size(), 27u);
}
} // namespace
