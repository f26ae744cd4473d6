#pragma once

#include "gui/controls/HVXButtonLookDescription.h"

// The button looks by number, as HVXButton::setStyle takes them: one description a look, read by
// the painters. A number's look never changes, since views and saved layouts name looks by number.
class HVXButtonLookTable
{
public:
    // The looks by name, in number order: a view names the look it wants with these.
    enum Look
    {
        neumorphicText = 0,
        neumorphicTextRed,
        neumorphicTextAlt1,
        neumorphicTextAlt2,
        neumorphicV2,
        flatSvg,
        flatSvgAlt,
        flatSvgFill,
        flatSvgBackplate,
        flatSvgPrimaryColor,
        flatDualSvg,
        flatSvgText,
        flatStroke,
        neumorphicSvg,
        neumorphicSvgAlt1,
        textOne,
        textOneLabelled,
        textTwo,
        miniRadioWithText,
        actionableIssuePanelButton,
        checkBox,
        presetBrowserTag,
        presetBrowserRow,
        packBrowserRow,
        engineTabs,
        verticalPill,
        solvikMbWidgetTab,
        drevinInstrumentTabButton,
        drevinLeftBarNavButton,
        drevinInstrumentPowerButton,
        drevinCurveCursorModeButton,
        drevinMbWidgetTab,
        drevinDistortionTabLeft,
        drevinDistortionTabRight,
        drevinTextAndSvgCentered,
        drevinOnlineOfflineButton,
        drevinContentPopupRow,
        drevinTagChoicePresetPopup,
        kvCollabTab,
        kvCollabText,
        kvCollabPrimary,
        numLooks
    };

    // The description of the look with this number; none outside 0..numLooks - 1.
    static const HVXButtonLookDescription* find (int index);
};
