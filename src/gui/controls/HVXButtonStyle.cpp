#include "gui/controls/HVXButtonStyle.h"

#include "gui/controls/HVXBSDrevin_ContentPopupRow.h"
#include "gui/controls/HVXBSDrevin_CurveCursorModeButton.h"
#include "gui/controls/HVXBSDrevin_DistortionTabLeft.h"
#include "gui/controls/HVXBSDrevin_DistortionTabRight.h"
#include "gui/controls/HVXBSDrevin_InstrumentPowerButton.h"
#include "gui/controls/HVXBSDrevin_InstrumentTabButton.h"
#include "gui/controls/HVXBSDrevin_LeftBarNavButton.h"
#include "gui/controls/HVXBSDrevin_MBWidgetTab.h"
#include "gui/controls/HVXBSDrevin_OnlineOfflineButton.h"
#include "gui/controls/HVXBSDrevin_TagChoicePresetPopup.h"
#include "gui/controls/HVXBSDrevin_TextAndSVGCentered.h"
#include "gui/controls/HVXBSSolvik_MBWidgetTab.h"
#include "gui/controls/HVXBS_ActionableIssuePanelButton.h"
#include "gui/controls/HVXBS_CheckBox.h"
#include "gui/controls/HVXBS_EngineTabs.h"
#include "gui/controls/HVXBS_FlatDualSVG.h"
#include "gui/controls/HVXBS_FlatSVG.h"
#include "gui/controls/HVXBS_FlatSVGAlt.h"
#include "gui/controls/HVXBS_FlatSVGBackplate.h"
#include "gui/controls/HVXBS_FlatSVGFill.h"
#include "gui/controls/HVXBS_FlatSVGPrimaryColor.h"
#include "gui/controls/HVXBS_FlatSVGText.h"
#include "gui/controls/HVXBS_FlatStroke.h"
#include "gui/controls/HVXBS_KVCollabPrimary.h"
#include "gui/controls/HVXBS_KVCollabTab.h"
#include "gui/controls/HVXBS_KVCollabText.h"
#include "gui/controls/HVXBS_MiniRadioWithText.h"
#include "gui/controls/HVXBS_NeumorphicSVG.h"
#include "gui/controls/HVXBS_NeumorphicSVGAlt1.h"
#include "gui/controls/HVXBS_NeumorphicText.h"
#include "gui/controls/HVXBS_NeumorphicTextAlt1.h"
#include "gui/controls/HVXBS_NeumorphicTextAlt2.h"
#include "gui/controls/HVXBS_NeumorphicTextRed.h"
#include "gui/controls/HVXBS_NeumorphicV2.h"
#include "gui/controls/HVXBS_PackBrowserRow.h"
#include "gui/controls/HVXBS_PresetBrowserRow.h"
#include "gui/controls/HVXBS_PresetBrowserTag.h"
#include "gui/controls/HVXBS_TextOne.h"
#include "gui/controls/HVXBS_TextOneLabelled.h"
#include "gui/controls/HVXBS_TextTwo.h"
#include "gui/controls/HVXBS_VerticalPill.h"

std::unique_ptr<HVXButtonStyleBase> HVXButtonStyle::create (int index, HVXButton& owner)
{
    switch (index)
    {
        case 0: return std::make_unique<HVXBS_NeumorphicText> (owner);
        case 1: return std::make_unique<HVXBS_NeumorphicTextRed> (owner);
        case 2: return std::make_unique<HVXBS_NeumorphicTextAlt1> (owner);
        case 3: return std::make_unique<HVXBS_NeumorphicTextAlt2> (owner);
        case 4: return std::make_unique<HVXBS_NeumorphicV2> (owner);
        case 5: return std::make_unique<HVXBS_FlatSVG> (owner);
        case 6: return std::make_unique<HVXBS_FlatSVGAlt> (owner);
        case 7: return std::make_unique<HVXBS_FlatSVGFill> (owner);
        case 8: return std::make_unique<HVXBS_FlatSVGBackplate> (owner);
        case 9: return std::make_unique<HVXBS_FlatSVGPrimaryColor> (owner);
        case 10: return std::make_unique<HVXBS_FlatDualSVG> (owner);
        case 11: return std::make_unique<HVXBS_FlatSVGText> (owner);
        case 12: return std::make_unique<HVXBS_FlatStroke> (owner);
        case 13: return std::make_unique<HVXBS_NeumorphicSVG> (owner);
        case 14: return std::make_unique<HVXBS_NeumorphicSVGAlt1> (owner);
        case 15: return std::make_unique<HVXBS_TextOne> (owner);
        case 16: return std::make_unique<HVXBS_TextOneLabelled> (owner);
        case 17: return std::make_unique<HVXBS_TextTwo> (owner);
        case 18: return std::make_unique<HVXBS_MiniRadioWithText> (owner);
        case 19: return std::make_unique<HVXBS_ActionableIssuePanelButton> (owner);
        case 20: return std::make_unique<HVXBS_CheckBox> (owner);
        case 21: return std::make_unique<HVXBS_PresetBrowserTag> (owner);
        case 22: return std::make_unique<HVXBS_PresetBrowserRow> (owner);
        case 23: return std::make_unique<HVXBS_PackBrowserRow> (owner);
        case 24: return std::make_unique<HVXBS_EngineTabs> (owner);
        case 25: return std::make_unique<HVXBS_VerticalPill> (owner);
        case 26: return std::make_unique<HVXBSSolvik_MBWidgetTab> (owner);
        case 27: return std::make_unique<HVXBSDrevin_InstrumentTabButton> (owner);
        case 28: return std::make_unique<HVXBSDrevin_LeftBarNavButton> (owner);
        case 29: return std::make_unique<HVXBSDrevin_InstrumentPowerButton> (owner);
        case 30: return std::make_unique<HVXBSDrevin_CurveCursorModeButton> (owner);
        case 31: return std::make_unique<HVXBSDrevin_MBWidgetTab> (owner);
        case 32: return std::make_unique<HVXBSDrevin_DistortionTabLeft> (owner);
        case 33: return std::make_unique<HVXBSDrevin_DistortionTabRight> (owner);
        case 34: return std::make_unique<HVXBSDrevin_TextAndSVGCentered> (owner);
        case 35: return std::make_unique<HVXBSDrevin_OnlineOfflineButton> (owner);
        case 36: return std::make_unique<HVXBSDrevin_ContentPopupRow> (owner);
        case 37: return std::make_unique<HVXBSDrevin_TagChoicePresetPopup> (owner);
        case 38: return std::make_unique<HVXBS_KVCollabTab> (owner);
        case 39: return std::make_unique<HVXBS_KVCollabText> (owner);
        case 40: return std::make_unique<HVXBS_KVCollabPrimary> (owner);
        default: return nullptr;
    }
}
