#include "gui/response/HVXFilterTypeMenu.h"

#include "dsp/HVXFilterMode.h"

#include <algorithm>

namespace
{
using Group = HVXFilterTypeMenu::Group;

constexpr std::array<Group, HVXFilterTypeMenu::numGroups> groups { {
    { "Basic", 0, HVXFilterMode::firstMorphing },
    { "Morphing", HVXFilterMode::firstMorphing, HVXFilterMode::firstCreative - HVXFilterMode::firstMorphing },
    { "Creative", HVXFilterMode::firstCreative, HVXFilterMode::firstFormant - HVXFilterMode::firstCreative },
    { "Formant", HVXFilterMode::firstFormant, HVXFilterMode::firstComb - HVXFilterMode::firstFormant },
    { "Comb", HVXFilterMode::firstComb, HVXFilterMode::firstPhaser - HVXFilterMode::firstComb },
    { "Phaser", HVXFilterMode::firstPhaser, HVXFilterMode::numModes - HVXFilterMode::firstPhaser },
} };

// The first type of each slope family after the first one of its group: high-pass, band-pass and
// notch in Basic; the notch and dual band-pass formant types; the comb variants with a shift, a low-pass, a
// high-pass and a band-pass voicing; and the negative-polarity phasers.
constexpr std::array<int, 9> modesAfterSeparator {
    HVXFilterMode::HighPass6, HVXFilterMode::BandPass12, HVXFilterMode::Notch1,
    HVXFilterMode::VariNotch,
    HVXFilterMode::CombShift, HVXFilterMode::LowPassComb, HVXFilterMode::HighPassComb, HVXFilterMode::BandPassComb,
    HVXFilterMode::Phaser2Minus,
};
} // namespace

const std::array<Group, HVXFilterTypeMenu::numGroups>& HVXFilterTypeMenu::getGroups() noexcept
{
    return groups;
}

bool HVXFilterTypeMenu::hasSeparatorBefore (int filterMode) noexcept
{
    return std::find (modesAfterSeparator.begin(), modesAfterSeparator.end(), filterMode) != modesAfterSeparator.end();
}

void populateFilterTypeMenu (juce::ComboBox& comboBox)
{
    auto* root = comboBox.getRootMenu();

    for (const auto& group : groups)
    {
        juce::PopupMenu submenu;

        for (int mode = group.firstMode; mode < group.firstMode + group.numModes; ++mode)
        {
            if (mode != group.firstMode && HVXFilterTypeMenu::hasSeparatorBefore (mode))
                submenu.addSeparator();

            submenu.addItem (mode + 1, HVXFilterMode::getName (mode), true, false);
        }

        root->addSubMenu (group.name, submenu, true);
    }
}
