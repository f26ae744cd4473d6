#pragma once

#include "foundation/HVXFilterMode.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The menu of the filter-type drop-down: the fifty-nine filter types in six submenus ("Basic",
// "Morphing", "Creative", "Formant", "Comb", "Phaser"), with separators between the slope families
// inside a group. Item identifiers run from 1 to 59 in filter-type order across the groups, so a
// type's "FilterMode" value is its identifier minus 1 and also its position among the items, and
// stepping through identifiers crosses group boundaries without a gap.
class HVXFilterTypeMenu
{
public:
    static constexpr int numGroups = 6;

    struct Group
    {
        const char* name;
        HVXFilterMode firstMode; // the group's first item
        int numModes;
    };

    // The groups in menu order.
    static const std::array<Group, numGroups>& getGroups() noexcept;

    // Whether the menu puts a separator just before the item of `filterMode` in its submenu.
    static bool hasSeparatorBefore (HVXFilterMode filterMode) noexcept;

private:
    HVXFilterTypeMenu() = delete;
};

// Appends the six submenus to the combo box's root menu. It neither clears the menu nor selects
// an item nor sends a change, so it is called once, on a freshly built, empty drop-down.
void populateFilterTypeMenu (juce::ComboBox& comboBox);
