#include "DesktopSearch.h"
#include "EditorFixture.h"

#include "gui/editor/HVXEffectPanelPresetBar.h"
#include "gui/editor/HVXMainView.h"
#include "gui/editor/HVXTopBarSaveButton.h"
#include "gui/editor/HVXVarnelFilterView.h"
#include "gui/editor/VarnelFilterAudioProcessorEditor.h"
#include "support/ComponentRenderer.h"
#include "support/SyntheticMouse.h"

#include <functional>

using namespace varnel::test;

namespace
{
constexpr int dialogTimeoutMilliseconds = 10000;
constexpr int centringTolerance = 2;
constexpr int iconMargin = 2;

// The pixels of a warning icon: its translucent red over the alert's grey.
bool isWarningRed (juce::Colour pixel)
{
    return pixel.isOpaque() && pixel.getRed() > juce::jmax (pixel.getGreen(), pixel.getBlue()) + 40;
}

juce::Rectangle<int> warningIconPixels (const juce::Image& picture)
{
    juce::Rectangle<int> found;

    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            if (isWarningRed (picture.getPixelAt (x, y)))
                found = found.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : found.getUnion ({ x, y, 1, 1 });

    return found;
}

//==============================================================================
// The product's editor in a window at a place on the screen; every alert, question and dialog it
// opens while saving a sub-preset.
class EditorDialogPlacementTest : public EditorFixture
{
protected:
    EditorDialogPlacementTest()
    {
        writeSubPreset ("User/Airy.xml");
        // A file where a folder of its name would go: making that folder fails.
        hvx::getUserSubPresetFolder (kind).getChildFile ("Blocked").replaceWithText ("not a folder");
    }

    ~EditorDialogPlacementTest() override
    {
        closeEverything();
        editor.reset();
        pumpMessages (50);
    }

    void openEditorAt (std::function<juce::Point<int> (juce::Rectangle<int> screen, juce::Rectangle<int> window)> place)
    {
        closeEverything();
        editor.reset();
        editor.reset (dynamic_cast<VarnelFilterAudioProcessorEditor*> (processor.createEditor()));
        editor->addToDesktop (0);
        editor->setTopLeftPosition (place (screen(), editor->getLocalBounds()));
        editor->setVisible (true);
        pumpMessages (50);
    }

    static juce::Rectangle<int> screen()
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    }

    static void closeEverything()
    {
        for (int i = 0; i < 10 && juce::Component::getCurrentlyModalComponent() != nullptr; ++i)
        {
            juce::Component::getCurrentlyModalComponent()->exitModalState (0);
            pumpMessages (20);
        }
    }

    template <typename WindowType>
    static WindowType* waitFor()
    {
        WindowType* found = nullptr;
        pumpMessagesUntil ([&] { return (found = findOnDesktop<WindowType>()) != nullptr; }, dialogTimeoutMilliseconds);
        return found;
    }

    juce::FileChooserDialogBox* openSaveDialog()
    {
        auto* bar = dynamic_cast<HVXEffectPanelPresetBar*> (editor->getMainView().effectPanel->getPresetBar());

        if (bar == nullptr)
            return nullptr;

        auto& button = *bar->saveButton;
        button.mouseDown (makeMouseEvent (button, { 12.0f, 12.0f }, juce::ModifierKeys::leftButtonModifier, { 12.0f, 12.0f }));
        return waitFor<juce::FileChooserDialogBox>();
    }

    // Types a name into the save dialog's name box and presses Return.
    juce::FileChooserDialogBox* typeIntoTheSaveDialog (const juce::String& name)
    {
        auto* box = openSaveDialog();
        auto* browser = box != nullptr ? findChild<juce::FileBrowserComponent> (*box) : nullptr;
        auto* field = browser != nullptr ? findChild<juce::TextEditor> (*browser) : nullptr;

        if (field == nullptr)
            return nullptr;

        field->setText (name, true);
        field->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        return box;
    }

    juce::AlertWindow* newFolderAlert()
    {
        auto* box = openSaveDialog();
        auto* newFolder = box != nullptr ? findTextButton (*box, "New Folder") : nullptr;

        if (newFolder == nullptr)
            return nullptr;

        newFolder->triggerClick();
        return waitFor<juce::AlertWindow>();
    }

    // The question the save button asks itself: the typed name without ".xml" names an existing
    // preset, which the dialog (it knows only the name as typed) did not see.
    juce::Component* saveButtonsOverwriteQuestion()
    {
        typeIntoTheSaveDialog ("Airy");
        return waitFor<juce::AlertWindow>();
    }

    juce::Component* dialogsOverwriteQuestion()
    {
        typeIntoTheSaveDialog ("Airy.xml");
        return waitFor<juce::AlertWindow>();
    }

    juce::Component* folderNotMadeWarning()
    {
        auto* alert = newFolderAlert();

        if (alert == nullptr)
            return nullptr;

        alert->getTextEditor ("Folder Name")->setText ("Blocked", false);
        alert->exitModalState (1);

        juce::AlertWindow* warning = nullptr;
        pumpMessagesUntil ([&] {
            warning = findOnDesktop<juce::AlertWindow>();
            return warning != nullptr && warning != alert && warning->getAlertType() == juce::MessageBoxIconType::WarningIcon;
        },
                           dialogTimeoutMilliseconds);
        return warning;
    }

    std::unique_ptr<VarnelFilterAudioProcessorEditor> editor;
};

// Each alert, question and dialog that saving opens lies wholly on the screen's user area, centred
// on the editor's window wherever the screen leaves room for that; nothing it shows is cut off: an
// alert's icon lies inside it with its children. The build runs this also on a 753 by 454 screen.
TEST_F (EditorDialogPlacementTest, DialogsOpenCentredOnTheEditorAndWhollyOnTheScreen)
{
    const struct
    {
        const char* name;
        std::function<juce::Point<int> (juce::Rectangle<int>, juce::Rectangle<int>)> place;
    } editorPlaces[] = {
        { "editor in the middle", [] (juce::Rectangle<int> s, juce::Rectangle<int> w) { return s.getCentre() - w.getCentre(); } },
        { "editor at the top right", [] (juce::Rectangle<int> s, juce::Rectangle<int> w) { return juce::Point<int> (s.getRight() - w.getWidth(), s.getY()); } },
    };

    const struct
    {
        const char* name;
        std::function<juce::Component*()> open;
        bool hasWarningIcon;
        bool asksForTheDialog; // centred on the save dialog, which asks it
    } dialogs[] = {
        { "save dialog", [this] { return openSaveDialog(); }, false, false },
        { "save button's overwrite question", [this] { return saveButtonsOverwriteQuestion(); }, true, false },
        { "dialog's overwrite question", [this] { return dialogsOverwriteQuestion(); }, true, true },
        { "new folder alert", [this] { return newFolderAlert(); }, false, true },
        { "folder not made warning", [this] { return folderNotMadeWarning(); }, true, true },
    };

    for (const auto& place : editorPlaces)
    {
        SCOPED_TRACE (place.name);

        for (const auto& dialog : dialogs)
        {
            SCOPED_TRACE (dialog.name);
            openEditorAt (place.place);
            const auto editorWindow = editor->getScreenBounds();

            auto* window = dialog.open();
            ASSERT_NE (window, nullptr);
            pumpMessages (20);

            const auto bounds = window->getScreenBounds();
            const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (editorWindow);
            ASSERT_NE (display, nullptr);
            EXPECT_TRUE (display->userArea.contains (bounds)) << bounds.toString() << " on " << display->userArea.toString();

            // Centred where a centred window fits: on the editor, or on the save dialog for what
            // the dialog asks (the dialog itself is centred on the editor where it fits).
            auto* saveDialog = dialog.asksForTheDialog ? findOnDesktop<juce::FileChooserDialogBox>() : nullptr;
            ASSERT_EQ (saveDialog != nullptr, dialog.asksForTheDialog);
            const auto anchor = saveDialog != nullptr ? saveDialog->getScreenBounds() : editorWindow;

            if (display->userArea.contains (bounds.withCentre (anchor.getCentre())))
            {
                EXPECT_LE (std::abs (bounds.getCentreX() - anchor.getCentreX()), centringTolerance) << bounds.toString() << " on " << anchor.toString();
                EXPECT_LE (std::abs (bounds.getCentreY() - anchor.getCentreY()), centringTolerance) << bounds.toString() << " on " << anchor.toString();
            }

            for (auto* child : window->getChildren())
            {
                if (! child->isVisible())
                    continue;

                EXPECT_TRUE (window->getLocalBounds().contains (child->getBounds())) << child->getBounds().toString();
            }

            if (dialog.hasWarningIcon)
            {
                const auto picture = renderComponent (*window, 1.0f);
                renderComponentToPng (*window, renderFolder().getChildFile (juce::String ("Alert_") + dialog.name + ".png"));
                const auto icon = warningIconPixels (picture);
                EXPECT_FALSE (icon.isEmpty());
                EXPECT_TRUE (picture.getBounds().reduced (iconMargin).contains (icon)) << "icon at " << icon.toString();
            }
        }
    }
}
} // namespace
