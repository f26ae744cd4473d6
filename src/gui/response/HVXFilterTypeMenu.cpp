#include "gui/response/HVXFilterTypeMenu.h"

#include <algorithm>

namespace
{
using Group = HVXFilterTypeMenu::Group;

constexpr Group groupOf (const char* name, HVXFilterGroup group) noexcept
{
    return { name, HVXFilterModes::firstIn (group), HVXFilterModes::numModesIn (group) };
}

constexpr std::array<Group, HVXFilterTypeMenu::numGroups> groups { {
    groupOf ("Basic", HVXFilterGroup::Basic),
    groupOf ("Morphing", HVXFilterGroup::Morphing),
    groupOf ("Creative", HVXFilterGroup::Creative),
    groupOf ("Formant", HVXFilterGroup::Formant),
    groupOf ("Comb", HVXFilterGroup::Comb),
    groupOf ("Phaser", HVXFilterGroup::Phaser),
} };

// The first type of each slope family after the first one of its group: high-pass, band-pass and
// notch in Basic; the notch and dual band-pass formant types; the comb variants with a shift, a low-pass, a
// high-pass and a band-pass voicing; and the negative-polarity phasers.
constexpr std::array<HVXFilterMode, 9> modesAfterSeparator {
    HVXFilterMode::HighPass6,
    HVXFilterMode::BandPass12,
    HVXFilterMode::Notch1,
    HVXFilterMode::VariNotch,
    HVXFilterMode::CombShift,
    HVXFilterMode::LowPassComb,
    HVXFilterMode::HighPassComb,
    HVXFilterMode::BandPassComb,
    HVXFilterMode::Phaser2Minus,
};
} // namespace

const std::array<Group, HVXFilterTypeMenu::numGroups>& HVXFilterTypeMenu::getGroups() noexcept
{
    return groups;
}

bool HVXFilterTypeMenu::hasSeparatorBefore (HVXFilterMode filterMode) noexcept
{
    return std::find (modesAfterSeparator.begin(), modesAfterSeparator.end(), filterMode) != modesAfterSeparator.end();
}

void populateFilterTypeMenu (juce::ComboBox& comboBox)
{
    auto* root = comboBox.getRootMenu();

    for (const auto& group : groups)
    {
        juce::PopupMenu submenu;

        const auto first = HVXFilterModes::toStored (group.firstMode);

        for (int32_t value = first; value < first + group.numModes; ++value)
        {
            const auto mode = static_cast<HVXFilterMode> (value);

            if (mode != group.firstMode && HVXFilterTypeMenu::hasSeparatorBefore (mode))
                submenu.addSeparator();

            // The item identifier is the stored value plus 1, as the drop-down's property binding expects.
            submenu.addItem (value + 1, HVXFilterModes::getName (mode), true, false);
        }

        root->addSubMenu (group.name, submenu, true);
    }
}
