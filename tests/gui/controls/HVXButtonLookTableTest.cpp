/*
 * Checks the button look table against a hand-written list that pairs each enumerator with the
 * name its entry must carry. The list is first compared in length with the table, then each
 * enumerator goes through find and the name in the description it returns is compared with the
 * listed one. A last lookup, one past the end, must give null.
 */
#include "gui/controls/HVXButtonLookTable.h"

#include <gtest/gtest.h>

namespace
{
using Table = HVXButtonLookTable;

// Views name looks by their enumerators while saved layouts and the table go by number: each name
// must stand for the look of that name.
TEST (HVXButtonLookTableTest, EveryNamedLookIsTheTablesLookOfThatName)
{
    struct Case
    {
        Table::Look look;
        const char* name;
    };

    // The names here are all different, so two enumerators with the same number would fail: both
    // would find the same description, and its name can match only one of the two rows.
    const Case cases[] = {
        { Table::neumorphicText, "NeumorphicText" },
        { Table::neumorphicTextRed, "NeumorphicTextRed" },
        { Table::neumorphicTextAlt1, "NeumorphicTextAlt1" },
        { Table::neumorphicTextAlt2, "NeumorphicTextAlt2" },
        { Table::neumorphicV2, "NeumorphicV2" },
        { Table::flatSvg, "FlatSVG" },
        { Table::flatSvgAlt, "FlatSVGAlt" },
        { Table::flatSvgFill, "FlatSVGFill" },
        { Table::flatSvgBackplate, "FlatSVGBackplate" },
        { Table::flatSvgPrimaryColor, "FlatSVGPrimaryColor" },
        { Table::flatDualSvg, "FlatDualSVG" },
        { Table::flatSvgText, "FlatSVGText" },
        { Table::flatStroke, "FlatStroke" },
        { Table::neumorphicSvg, "NeumorphicSVG" },
        { Table::neumorphicSvgAlt1, "NeumorphicSVGAlt1" },
        { Table::textOne, "TextOne" },
        { Table::textOneLabelled, "TextOneLabelled" },
        { Table::textTwo, "TextTwo" },
        { Table::miniRadioWithText, "MiniRadioWithText" },
        { Table::actionableIssuePanelButton, "ActionableIssuePanelButton" },
        { Table::checkBox, "CheckBox" },
        { Table::presetBrowserTag, "PresetBrowserTag" },
        { Table::presetBrowserRow, "PresetBrowserRow" },
        { Table::packBrowserRow, "PackBrowserRow" },
        { Table::engineTabs, "EngineTabs" },
        { Table::verticalPill, "VerticalPill" },
        { Table::solvikMbWidgetTab, "Solvik_MBWidgetTab" },
        { Table::drevinInstrumentTabButton, "Drevin_InstrumentTabButton" },
        { Table::drevinLeftBarNavButton, "Drevin_LeftBarNavButton" },
        { Table::drevinInstrumentPowerButton, "Drevin_InstrumentPowerButton" },
        { Table::drevinCurveCursorModeButton, "Drevin_CurveCursorModeButton" },
        { Table::drevinMbWidgetTab, "Drevin_MBWidgetTab" },
        { Table::drevinDistortionTabLeft, "Drevin_DistortionTabLeft" },
        { Table::drevinDistortionTabRight, "Drevin_DistortionTabRight" },
        { Table::drevinTextAndSvgCentered, "Drevin_TextAndSVGCentered" },
        { Table::drevinOnlineOfflineButton, "Drevin_OnlineOfflineButton" },
        { Table::drevinContentPopupRow, "Drevin_ContentPopupRow" },
        { Table::drevinTagChoicePresetPopup, "Drevin_TagChoicePresetPopup" },
        { Table::kvCollabTab, "KVCollabTab" },
        { Table::kvCollabText, "KVCollabText" },
        { Table::kvCollabPrimary, "KVCollabPrimary" },
    };

    // A look added without a row here stops the test at once. With equal counts and no name
    // repeated, passing rows leave no look unchecked.
    ASSERT_EQ ((int) std::size (cases), (int) Table::numLooks);

    for (const auto& c : cases)
    {
        const auto* description = Table::find (c.look);
        // ASSERT leaves the test on failure, so a null description is not read on the next line.
        ASSERT_NE (description, nullptr) << c.name;
        // STREQ compares the characters, where EXPECT_EQ on two char pointers would compare
        // addresses.
        EXPECT_STREQ (description->name, c.name) << (int) c.look;
    }

    EXPECT_EQ (Table::find (Table::numLooks), nullptr);
}
} // namespace
