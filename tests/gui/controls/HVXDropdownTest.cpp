#include "foundation/HVXSessionInfo.h"
#include "foundation/HVXSharedVocabulary.h"
#include "gui/controls/HVXDD_DarkPrimary.h"
#include "gui/controls/HVXDD_FlatTextCentered.h"
#include "gui/controls/HVXDropdown.h"
#include "gui/foundation/HVXLabel.h"
#include "gui/foundation/HVXPalette.h"
#include "gui/response/HVXFilterTypeMenu.h"
#include "params/HVXParameterManager.h"
#include "support/ComponentRenderer.h"
#include "support/JuceTestEnvironment.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
constexpr int filterNodeId = 3;

struct DropdownFixture : ::testing::Test
{
    DropdownFixture()
    {
        dropdown.setSize (174, 22);
        populateFilterTypeMenu (*dropdown.comboBox);
    }

    juce::ValueTree nodeState() { return processor.getParameterManagerObject().getNodeValueTree (filterNodeId); }
    int filterMode() { return (int) nodeState().getProperty (NodePropertyIds::filterMode); }

    TestProcessor processor;
    HVXDropdown dropdown { &processor };
};

// A bound value names an item by its position, rounded with halves to even; a value that names no
// item selects nothing and shows no text.
TEST_F (DropdownFixture, ValuesSelectItemsByRoundedPosition)
{
    auto& box = *dropdown.comboBox;
    const struct
    {
        double value;
        int position;
    } cases[] = {
        { 0.0, 0 },
        { 2.5, 2 },
        { 3.5, 4 },
        { 16.4, 16 },
        { 58.0, 58 },
        { -1.0, -1 },
        { 59.0, -1 },
    };

    for (const auto& c : cases)
    {
        box.selectForValue (c.value);
        EXPECT_EQ (box.getSelectedItemIndex(), c.position) << c.value;
        EXPECT_EQ (box.getText().isEmpty(), c.position < 0) << c.value;
    }

    box.selectForValue (0.0);
    EXPECT_EQ (box.getText(), "LP 6");
    box.selectForValue (58.0);
    EXPECT_EQ (box.getText(), "Phaser 8 -");

    box.valueIsItemId = true;
    box.selectForValue (17.0);
    EXPECT_EQ (box.getSelectedId(), 17);
    box.selectForValue (99.0);
    EXPECT_TRUE (box.getText().isEmpty());
}

// A choice writes the item's position to the property behind the output fade; a change that leaves
// nothing selected writes nothing and fades nothing.
TEST_F (DropdownFixture, AChoiceWritesItsPositionAndNothingSelectedWritesNothing)
{
    auto& box = *dropdown.comboBox;
    box.fadeOnChange = true;
    box.bindToProperty (filterNodeId, NodePropertyIds::filterMode);
    nodeState().setProperty (NodePropertyIds::filterMode, 4, nullptr);
    EXPECT_EQ (box.getSelectedItemIndex(), 4);

    box.setSelectedId (18, juce::dontSendNotification); // "Morph 12"-style pick by identifier
    box.comboBoxChanged (&box);
    EXPECT_EQ (filterMode(), 17);

    box.setSelectedId (0, juce::dontSendNotification);
    box.comboBoxChanged (&box);
    EXPECT_EQ (filterMode(), 17);
}

// The arrows step through the enabled items, wrap at both ends, skip excluded items (which stay
// enabled in the menu), and deliver their change later, asynchronously.
TEST_F (DropdownFixture, ArrowsStepWrapAndSkipExcludedItems)
{
    auto& box = *dropdown.comboBox;
    box.bindToProperty (filterNodeId, NodePropertyIds::filterMode);
    nodeState().setProperty (NodePropertyIds::filterMode, 58, nullptr);

    dropdown.stepToNextItem();
    EXPECT_EQ (box.getSelectedItemIndex(), 0);
    EXPECT_EQ (filterMode(), 58); // not yet
    pumpMessagesUntil ([this] { return filterMode() == 0; }, 2000);
    EXPECT_EQ (filterMode(), 0);

    dropdown.stepToPreviousItem();
    EXPECT_EQ (box.getSelectedItemIndex(), 58);

    box.excludedItemIds = { 1, 2 };
    dropdown.stepToNextItem(); // from the last: past the excluded first two
    EXPECT_EQ (box.getSelectedId(), 3);
    EXPECT_TRUE (box.isItemEnabled (1));
    EXPECT_TRUE (box.isItemEnabled (2));

    // Nothing enabled: the arrows change nothing.
    for (int id = 1; id <= box.getNumItems(); ++id)
        box.setItemEnabled (id, false);

    dropdown.stepToNextItem();
    EXPECT_EQ (box.getSelectedId(), 3);
    pumpMessages (30);
}

// A locked property shows its text in brackets while the right-click menu is on; its menu offers
// the other lock state.
TEST_F (DropdownFixture, ALockedPropertyShowsBracketsAndItsMenuFlipsTheLock)
{
    auto& box = *dropdown.comboBox;
    box.bindToProperty (filterNodeId, NodePropertyIds::filterMode);
    nodeState().setProperty (NodePropertyIds::filterMode, 0, nullptr);
    auto* label = dynamic_cast<HVXLabel*> (box.getChildComponent (0));
    ASSERT_NE (label, nullptr);

    auto firstItemText = [] (juce::PopupMenu menu) {
        juce::PopupMenu::MenuItemIterator items (menu);
        return items.next() ? items.getItem().text : juce::String();
    };

    EXPECT_EQ (firstItemText (box.buildPropertyLockMenu()), "Lock");
    box.togglePropertyLock();
    EXPECT_TRUE (box.isBoundValueLocked());
    EXPECT_EQ (label->getDisplayedText(), "[LP 6]");
    EXPECT_EQ (firstItemText (box.buildPropertyLockMenu()), "Unlock");

    box.contextMenuEnabled = false;
    EXPECT_EQ (label->getDisplayedText(), "LP 6");
}

// Opening the menu ticks the submenu that holds the selection and only that one.
TEST_F (DropdownFixture, TheSubmenuOfTheSelectionIsTicked)
{
    auto& box = *dropdown.comboBox;
    dropdown.addToDesktop (0);
    dropdown.setVisible (true);
    box.setSelectedId (18, juce::dontSendNotification);
    box.showPopup();

    juce::StringArray ticked;

    for (juce::PopupMenu::MenuItemIterator items (*box.getRootMenu(), false); items.next();)
        if (items.getItem().isTicked)
            ticked.add (items.getItem().text);

    juce::PopupMenu::dismissAllActiveMenus();
    dropdown.removeFromDesktop();
    ASSERT_EQ (ticked.size(), 1);
    EXPECT_TRUE (ticked[0].isNotEmpty());
}

// The two looks' geometry, and the gallery: the default and the flat look side by side.
TEST_F (DropdownFixture, LooksPlaceArrowsTextAndChevron)
{
    auto& box = *dropdown.comboBox;
    dropdown.setSize (200, 24);
    EXPECT_EQ (dropdown.previousButton->getBounds(), juce::Rectangle<int> (5, 0, 15, 24));
    EXPECT_EQ (dropdown.nextButton->getBounds(), juce::Rectangle<int> (180, 0, 15, 24));
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (35, 0, 130, 24));
    box.selectForValue (17.0);

    const auto darkPicture = renderComponent (dropdown, 2.0f);
    EXPECT_TRUE (pixelsMatch (darkPicture, 2.0f, { { 25.2f, 12, HVXPalette::grey5, 30 },   // left separator
                                                   { 164, 14, HVXPalette::grey2, 40 } })); // chevron tip, centred at (164, 12)
    renderComponentToPng (dropdown, renderFolder().getChildFile ("Gallery_dropdown_dark_primary.png"), 2.0f);

    dropdown.replaceStyle (std::make_unique<HVXDD_FlatTextCentered>());
    box.darkenTextOnHover = true;
    dropdown.applyStyle();
    EXPECT_EQ (dropdown.previousButton->getBounds(), juce::Rectangle<int> (0, 0, 15, 24));
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (15, 0, 170, 24));
    EXPECT_FALSE (dropdown.getShadow().enabled);
    renderComponentToPng (dropdown, renderFolder().getChildFile ("Gallery_dropdown_flat_text_centred.png"), 2.0f);

    auto popupOptions = box.getLookAndFeel().getOptionsForComboBoxPopupMenu (box, *dynamic_cast<juce::Label*> (box.getChildComponent (0)));
    EXPECT_EQ (popupOptions.getMinimumWidth(), 204); // 170 x 1.2
}
} // namespace
