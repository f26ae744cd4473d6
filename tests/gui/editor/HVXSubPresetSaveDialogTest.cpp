#include "DesktopSearch.h"
#include "EditorFixture.h"
#include "MenuOutline.h"

#include "gui/editor/HVXEffectPanelPresetBar.h"
#include "gui/editor/HVXTopBarSaveButton.h"
#include "support/SyntheticMouse.h"

using namespace varnel::test;

namespace
{
constexpr int dialogTimeoutMilliseconds = 10000;

// The preset bar in a window of its own, saving through the real dialog the product opens: JUCE's
// own file chooser where the system offers none (it adds no extension to a typed name).
class SubPresetSaveDialogTest : public EditorFixture
{
protected:
    SubPresetSaveDialogTest()
    {
        bar->setBounds (0, 0, 746, 26);
        bar->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        bar->setVisible (true);
    }

    ~SubPresetSaveDialogTest() override
    {
        // A dialog a failed check left open goes with the test.
        if (auto* dialog = findOnDesktop<juce::FileChooserDialogBox>())
            dialog->exitModalState (0);

        pumpMessages (50);
    }

    // Presses the save button, types the name into the dialog's file name box and presses Return.
    void saveThroughTheDialog (const juce::String& typedName)
    {
        auto& button = *bar->saveButton;
        button.mouseDown (makeMouseEvent (button, { 12.0f, 12.0f }, juce::ModifierKeys::leftButtonModifier, { 12.0f, 12.0f }));

        juce::FileChooserDialogBox* dialog = nullptr;
        ASSERT_TRUE (pumpMessagesUntil ([&] { return (dialog = findOnDesktop<juce::FileChooserDialogBox>()) != nullptr; },
                                        dialogTimeoutMilliseconds));

        auto* nameBox = findChild<juce::TextEditor> (*dialog);
        ASSERT_NE (nameBox, nullptr);
        nameBox->grabKeyboardFocus();
        nameBox->selectAll();

        for (const auto character : typedName)
            nameBox->keyPressed (juce::KeyPress ((int) character, juce::ModifierKeys(), character));

        EXPECT_EQ (nameBox->getText(), typedName);
        nameBox->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

        EXPECT_TRUE (pumpMessagesUntil ([] { return findOnDesktop<juce::FileChooserDialogBox>() == nullptr; },
                                        dialogTimeoutMilliseconds));
    }

    std::unique_ptr<HVXEffectPanelPresetBar> bar = std::make_unique<HVXEffectPanelPresetBar> (&processor, kind, filterNodeId);
};

TEST_F (SubPresetSaveDialogTest, ANameTypedInTheDialogIsSavedAsXmlAndCanBeBrowsed)
{
    writeSubPreset ("User/Airy.xml");
    const auto user = hvx::getUserSubPresetFolder (kind);

    saveThroughTheDialog ("Comby");

    const auto saved = user.getChildFile ("Comby.xml");
    ASSERT_TRUE (pumpMessagesUntil ([&] { return saved.existsAsFile(); }, dialogTimeoutMilliseconds));
    EXPECT_FALSE (user.getChildFile ("Comby").exists());
    EXPECT_NE (juce::parseXML (saved), nullptr);
    EXPECT_EQ (bar->presetLabel->getButtonText(), "Comby");

    // The menu lists it, ticked, and the arrows reach it from its neighbour.
    EXPECT_EQ (outlineMenu (bar->buildSubPresetMenu().menu),
               juce::StringArray ({ "User > [x]", "  1 Airy", "  2 Comby [x]", "-", "3 Show user folder" }));

    bar->previousButton->onClick();
    EXPECT_EQ (bar->presetLabel->getButtonText(), "Airy");
    bar->nextButton->onClick();
    EXPECT_EQ (bar->presetLabel->getButtonText(), "Comby");
}
} // namespace
