/*
 * Types a sample text into text fields reached through the running editor, renders each one and
 * reads the contrast of its text, caret and selection from the pixels. The fixture puts the editor
 * on the desktop, and its opener methods return a live field, or null when a step towards it
 * fails. The test takes one field at a time: it opens, types, measures, then dismisses whatever
 * dialogs were opened before moving on. Measuring also has an order, because ink can be judged
 * only against a ground colour found first.
 */
#include "DesktopSearch.h"
#include "EditorFixture.h"

#include "gui/controls/HVXKnobContainer.h"
#include "gui/controls/HVXTextEditor.h"
#include "gui/controls/HVXValueReadoutSlider.h"
#include "gui/editor/HVXEffectPanelPresetBar.h"
#include "gui/editor/HVXMainView.h"
#include "gui/editor/HVXTopBarSaveButton.h"
#include "gui/editor/HVXVarnelFilterView.h"
#include "gui/editor/VarnelFilterAudioProcessorEditor.h"
#include "support/ComponentRenderer.h"
#include "support/SyntheticMouse.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

using namespace varnel::test;

namespace
{
constexpr int dialogTimeoutMilliseconds = 10000;
constexpr double readableContrast = 4.5; // WCAG AA for text
const juce::String typedText { "Comby 42" };

//==============================================================================
// WCAG 2's relative luminance of an opaque colour and the contrast ratio of two.
double relativeLuminance (juce::Colour colour)
{
    // Undoes the sRGB curve, which has a straight part near black: channel 10 is 0.0392 and is
    // divided by 12.92, while channel 11 is 0.0431 and takes the power branch. Alpha is not read,
    // so a transparent colour counts by its red, green and blue alone.
    const auto linear = [] (juce::uint8 channel) {
        const auto c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear (colour.getRed()) + 0.7152 * linear (colour.getGreen()) + 0.0722 * linear (colour.getBlue());
}

double contrastRatio (juce::Colour a, juce::Colour b)
{
    const auto la = relativeLuminance (a), lb = relativeLuminance (b);
    // Taking the larger luminance on top makes the argument order irrelevant. The 0.05 keeps the
    // division finite for black: white on black gives 1.05 / 0.05 = 21, and two equal colours give
    // 1.
    return (juce::jmax (la, lb) + 0.05) / (juce::jmin (la, lb) + 0.05);
}

// The commonest opaque colour of the picture inside the area: the ground that text lies on.
juce::Colour commonestColour (const juce::Image& picture, juce::Rectangle<int> area)
{
    std::map<juce::uint32, int> counts;
    const auto inside = area.getIntersection (picture.getBounds());

    for (int y = inside.getY(); y < inside.getBottom(); ++y)
        for (int x = inside.getX(); x < inside.getRight(); ++x)
            if (const auto pixel = picture.getPixelAt (x, y); pixel.isOpaque())
                ++counts[pixel.getARGB()];

    // On a tie the lowest ARGB value wins, since the map is sorted and max_element keeps the first
    // maximum. With no opaque pixel in the area the result is transparent black.
    const auto best = std::max_element (counts.begin(), counts.end(), [] (const auto& a, const auto& b) { return a.second < b.second; });
    return best == counts.end() ? juce::Colour() : juce::Colour (best->first);
}

// The opaque pixel inside the area that stands out most from `ground`: the ink of the glyphs.
juce::Colour strongestInk (const juce::Image& picture, juce::Rectangle<int> area, juce::Colour ground)
{
    // Starting from the ground gives a contrast of 1, so an area without visible glyphs returns
    // the ground itself and fails the 4.5 limit. Smoothed glyph edges are blends with the ground,
    // which is why the strongest pixel is taken, not an average.
    juce::Colour ink = ground;
    const auto inside = area.getIntersection (picture.getBounds());

    for (int y = inside.getY(); y < inside.getBottom(); ++y)
        for (int x = inside.getX(); x < inside.getRight(); ++x)
            if (const auto pixel = picture.getPixelAt (x, y); pixel.isOpaque() && contrastRatio (pixel, ground) > contrastRatio (ink, ground))
                ink = pixel;

    return ink;
}

//==============================================================================
// The product's editor in a window of its own; the save dialog and its alerts open from it.
class TextFieldContrastTest : public EditorFixture
{
protected:
    TextFieldContrastTest()
    {
        editor.reset (dynamic_cast<VarnelFilterAudioProcessorEditor*> (processor.createEditor()));
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setTopLeftPosition (40, 40);
        editor->setVisible (true);
        pumpMessages (50);
    }

    ~TextFieldContrastTest() override
    {
        // Dialogs and alerts a check left open go with the test.
        for (int i = 0; i < 10 && juce::Component::getCurrentlyModalComponent() != nullptr; ++i)
        {
            // Dismissal is completed through the message loop, so messages are pumped before the
            // next modal component is looked up. The limit of ten rounds stops a dialog that will
            // not close from hanging the run.
            juce::Component::getCurrentlyModalComponent()->exitModalState (0);
            pumpMessages (20);
        }

        kitFieldWindow.reset();
        editor.reset();
        pumpMessages (50);
    }

    HVXVarnelFilterView& filterView() { return *editor->getMainView().effectPanel; }

    juce::FileChooserDialogBox* openSaveDialog()
    {
        auto* bar = dynamic_cast<HVXEffectPanelPresetBar*> (filterView().getPresetBar());

        if (bar == nullptr)
            return nullptr;

        auto& button = *bar->saveButton;
        button.mouseDown (makeMouseEvent (button, { 12.0f, 12.0f }, juce::ModifierKeys::leftButtonModifier, { 12.0f, 12.0f }));

        juce::FileChooserDialogBox* box = nullptr;
        // The condition also stores what it finds, so after a timeout box is still null and
        // callers see the failure as a null field.
        pumpMessagesUntil ([&] { return (box = findOnDesktop<juce::FileChooserDialogBox>()) != nullptr; },
                           dialogTimeoutMilliseconds);
        return box;
    }

    juce::TextEditor* fileNameBox()
    {
        auto* box = openSaveDialog();
        auto* browser = box != nullptr ? findChild<juce::FileBrowserComponent> (*box) : nullptr;

        // Only direct children are tried, so an editor nested inside the folder combo box is not
        // mistaken for the file name box.
        for (auto* child : browser != nullptr ? browser->getChildren() : juce::Array<juce::Component*>())
            if (auto* field = dynamic_cast<juce::TextEditor*> (child))
                return field;

        return nullptr;
    }

    juce::TextEditor* folderBox()
    {
        auto* box = openSaveDialog();
        auto* folders = box != nullptr ? findChild<juce::ComboBox> (*box) : nullptr;

        if (folders == nullptr)
            return nullptr;

        // An editable combo box has a text editor only while it is being edited, so the search
        // must come after this call.
        folders->showEditor();
        return findChild<juce::TextEditor> (*folders);
    }

    juce::TextEditor* newFolderName()
    {
        auto* box = openSaveDialog();
        auto* newFolder = box != nullptr ? findTextButton (*box, "New Folder") : nullptr;

        if (newFolder == nullptr)
            return nullptr;

        newFolder->triggerClick();
        juce::AlertWindow* alert = nullptr;
        pumpMessagesUntil ([&] { return (alert = findOnDesktop<juce::AlertWindow>()) != nullptr; }, dialogTimeoutMilliseconds);
        return alert != nullptr ? alert->getTextEditor ("Folder Name") : nullptr;
    }

    // The returned editor belongs to the label and exists only while editing lasts. The label is
    // shown first because a hidden component cannot take the keyboard focus.
    static juce::TextEditor* labelEditor (juce::Label& label)
    {
        label.setVisible (true);
        label.showEditor();
        return label.getCurrentTextEditor();
    }

    // The field lives inside kitFieldWindow, so the pointer holds until the next call or the
    // fixture's destructor.
    juce::TextEditor* kitField()
    {
        kitFieldWindow = std::make_unique<HVXTextEditor> (&processor);
        kitFieldWindow->setBounds (60, 60, 160, 24);
        kitFieldWindow->addToDesktop (0);
        kitFieldWindow->setVisible (true);
        kitFieldWindow->editor.setWantsKeyboardFocus (true);
        return &kitFieldWindow->editor;
    }

    std::unique_ptr<VarnelFilterAudioProcessorEditor> editor;
    std::unique_ptr<HVXTextEditor> kitFieldWindow;
};

// Every text field the product can show, with text typed into it: the text, the caret and the
// selected text each stand out from what they lie on by WCAG AA's 4.5:1 at least, as read from the
// field's pixels.
TEST_F (TextFieldContrastTest, EveryFieldShowsItsTextCaretAndSelectionReadably)
{
    // A field that loses the keyboard focus may close and go (a label's editor does): on the suite's
    // shared screen another test's window can take the focus mid-check. The suite runs this test once
    // more on a screen of its own (tests/CMakeLists.txt).
    if (std::getenv ("VARNEL_SCREEN_OF_ITS_OWN") == nullptr)
        GTEST_SKIP() << "needs a screen of its own";

    writeSubPreset ("User/Airy.xml");

    const struct
    {
        const char* name;
        // Held as a function so that a field is opened only when its row is reached, after the
        // previous row's dialogs have gone.
        std::function<juce::TextEditor*()> open;
    } fields[] = {
        { "save dialog, file name", [this] { return fileNameBox(); } },
        { "save dialog, folder box", [this] { return folderBox(); } },
        { "new folder alert, name", [this] { return newFolderName(); } },
        { "knob value", [this] { return labelEditor (filterView().cutoffKnob->getParameterLabel()); } },
        { "envelope readout", [this] { return labelEditor (*filterView().followAttackReadout->label); } },
        { "kit text field", [this] { return kitField(); } },
    };

    for (const auto& row : fields)
    {
        SCOPED_TRACE (row.name);
        auto* field = row.open();
        ASSERT_NE (field, nullptr);

        field->grabKeyboardFocus();
        // With everything selected, the first key replaces any text the field opened with, and the
        // later keys append to it.
        field->selectAll();

        for (const auto character : typedText)
            field->keyPressed (juce::KeyPress ((int) character, juce::ModifierKeys(), character));

        ASSERT_EQ (field->getText(), typedText);
        pumpMessages (20);

        // The text alone, then the caret after it.
        field->setCaretPosition (field->getTotalNumChars());
        auto* caret = findChildShownOrNot<juce::CaretComponent> (*field);
        ASSERT_NE (caret, nullptr);
        // A visible caret could be picked as the strongest ink in place of the glyphs.
        caret->setVisible (false);

        const auto textArea = field->getTextBounds ({ 0, field->getTotalNumChars() }).getBounds();
        const auto typed = renderComponent (*field, 1.0f);
        const auto fill = commonestColour (typed, textArea);
        const auto text = strongestInk (typed, textArea, fill);
        EXPECT_GE (contrastRatio (text, fill), readableContrast)
            << "text " << text.toDisplayString (false) << " on " << fill.toDisplayString (false);

        caret->setVisible (true);
        const auto withCaret = renderComponent (*field, 1.0f);
        renderComponentToPng (*field, renderFolder().getChildFile (juce::String ("TextField_") + row.name + ".png"));

        const auto caretArea = field->getLocalArea (caret, caret->getLocalBounds());
        // An empty area would yield no pixels, and the fallback colour would then be measured as
        // if it were the caret's.
        ASSERT_FALSE (caretArea.isEmpty());
        const auto caretColour = commonestColour (withCaret, caretArea);
        EXPECT_GE (contrastRatio (caretColour, fill), readableContrast)
            << "caret " << caretColour.toDisplayString (false) << " on " << fill.toDisplayString (false);

        // The whole text selected, as typing over it would replace it.
        field->selectAll();
        const auto selected = renderComponent (*field, 1.0f);
        // The ground is measured again because the highlight replaces the field's fill behind the
        // glyphs.
        const auto selectionFill = commonestColour (selected, textArea);
        const auto selectedText = strongestInk (selected, textArea, selectionFill);
        EXPECT_GE (contrastRatio (selectedText, selectionFill), readableContrast)
            << "selected text " << selectedText.toDisplayString (false) << " on " << selectionFill.toDisplayString (false);

        // Turns the row's name into a plain property key: "save dialog, file name" becomes
        // "save_dialog_file_name".
        RecordProperty (juce::String (row.name).replaceCharacter (' ', '_').removeCharacters (",").toStdString(),
                        juce::String (contrastRatio (text, fill), 2).toStdString() + " text, "
                            + juce::String (contrastRatio (caretColour, fill), 2).toStdString() + " caret, "
                            + juce::String (contrastRatio (selectedText, selectionFill), 2).toStdString() + " selection");

        // Losing focus can destroy a label's editor, so field must not be used after this.
        field->giveAwayKeyboardFocus();

        // The new folder alert lies over the save dialog, so one row can need two rounds. A dialog
        // left open could be found by the next row's search in place of its own.
        for (int i = 0; i < 10 && juce::Component::getCurrentlyModalComponent() != nullptr; ++i)
        {
            juce::Component::getCurrentlyModalComponent()->exitModalState (0);
            pumpMessages (20);
        }
    }
}
} // namespace
