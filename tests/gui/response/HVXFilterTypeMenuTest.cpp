/*
 * Fills a combo box with populateFilterTypeMenu and checks the result from two sides. The first
 * test reads the box's flat list, where positions run on through the submenus, and ties each text
 * to its identifier; the second walks the menu tree to see where the separators fall, which the
 * flat list does not show. Each test fills a fresh box, so they share no state.
 */
#include "gui/response/HVXFilterTypeMenu.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Entry
{
    juce::String text;
    bool isSeparator;
};

// Lists one level of a menu in order, separators included; the iterator does not descend into
// submenus unless asked to.
std::vector<Entry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<Entry> entries;

    // The iterator starts before the first item, so next() must succeed before getItem() is read.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        entries.push_back ({ it.getItem().text, it.getItem().isSeparator });

    return entries;
}

TEST (FilterTypeMenu, SixGroupsOfTypesNumberedInFilterModeOrder)
{
    juce::ComboBox comboBox;
    populateFilterTypeMenu (comboBox);

    // The root holds the six submenus and nothing else.
    const juce::StringArray expectedGroups { "Basic", "Morphing", "Creative", "Formant", "Comb", "Phaser" };
    juce::StringArray groups;

    for (juce::PopupMenu::MenuItemIterator it (*comboBox.getRootMenu()); it.next();)
    {
        const auto& item = it.getItem();
        // A separator or a plain item at the root has no submenu, so it fails here and ends the
        // test.
        ASSERT_NE (item.subMenu, nullptr) << item.text.toStdString();
        EXPECT_TRUE (item.isEnabled);
        groups.add (item.text);
    }

    EXPECT_EQ (groups, expectedGroups);

    // Every type, by position and by identifier: identifier = position + 1 = "FilterMode" + 1.
    // clang-format off
    const char* const texts[] = {
        "LP 6", "LP 12", "LP 24", "LP 36", "LP 48", "HP 6", "HP 12", "HP 24", "HP 36", "HP 48",
        "BP 12", "BP 24", "BP 36", "BP 48", "Notch 1", "Notch 2", "Peak",
        "Morph 12", "Morph 24", "Crest", "Bass Morph", "Shifty", "Transfer", "Scatter",
        "Barber", "LP Barber", "Flutter", "Snarl", "Howl", "Series Odd", "Series Even",
        "Vowel Mid 12", "Vowel LP 12", "Vowel Mid 24", "Vowel LP 24", "Vowel Full 24", "Vari-Notch", "Dual BP",
        "Comb +", "Comb -", "Flange +", "Flange -", "Comb Shift", "Flange Shift",
        "LP Comb", "LP Flange", "LP Aura", "HP Comb", "HP Flange", "BP Comb", "BP Flange",
        "Phaser 2 +", "Phaser 4 +", "Phaser 6 +", "Phaser 8 +", "Phaser 2 -", "Phaser 4 -", "Phaser 6 -", "Phaser 8 -",
    };
    // clang-format on

    ASSERT_EQ (comboBox.getNumItems(), 59);

    // Separators and group headings take no position. "Basic" fills 0 to 16, so "Morph 12", first
    // in the next group, is at position 17 with identifier 18.
    for (int position = 0; position < 59; ++position)
    {
        EXPECT_EQ (comboBox.getItemId (position), position + 1);
        EXPECT_EQ (comboBox.getItemText (position), juce::String (texts[position])) << "position " << position;
    }

    // Filling the box selects nothing: 0 is the combo box's value for no selection, which is also
    // why identifiers start at 1.
    EXPECT_EQ (comboBox.getSelectedId(), 0);
}

TEST (FilterTypeMenu, SeparatorsSplitTheSlopeFamiliesOnly)
{
    juce::ComboBox comboBox;
    populateFilterTypeMenu (comboBox);

    // Each submenu as its items, with "|" for a separator.
    const juce::StringArray expected {
        "LP 6,LP 12,LP 24,LP 36,LP 48,|,HP 6,HP 12,HP 24,HP 36,HP 48,|,BP 12,BP 24,BP 36,BP 48,|,Notch 1,Notch 2,Peak",
        "Morph 12,Morph 24,Crest,Bass Morph,Shifty,Transfer,Scatter",
        "Barber,LP Barber,Flutter,Snarl,Howl,Series Odd,Series Even",
        "Vowel Mid 12,Vowel LP 12,Vowel Mid 24,Vowel LP 24,Vowel Full 24,|,Vari-Notch,Dual BP",
        "Comb +,Comb -,Flange +,Flange -,|,Comb Shift,Flange Shift,|,LP Comb,LP Flange,LP Aura,|,HP Comb,HP Flange,|,BP Comb,BP Flange",
        "Phaser 2 +,Phaser 4 +,Phaser 6 +,Phaser 8 +,|,Phaser 2 -,Phaser 4 -,Phaser 6 -,Phaser 8 -",
    };

    int group = 0;

    // The group index advances with the iterator and ends as the number of root items.
    for (juce::PopupMenu::MenuItemIterator it (*comboBox.getRootMenu()); it.next(); ++group)
    {
        juce::StringArray items;

        // No type name contains a comma or a bar, so the joined string shows the order and the
        // separators unambiguously.
        for (const auto& entry : entriesOf (*it.getItem().subMenu))
            items.add (entry.isSeparator ? "|" : entry.text);

        // A group past the sixth would be compared with an empty string, which StringArray returns
        // for an index out of range.
        EXPECT_EQ (items.joinIntoString (","), expected[group]);
    }

    // Catches missing groups, which the loop alone would pass over.
    EXPECT_EQ (group, 6);
}
} // namespace
