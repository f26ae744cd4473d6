/*
 * Holds the fixed list of button looks and hands out one row by number. Each row pairs a painter,
 * a plain function that builds the drawing object for a button, with only the settings that look
 * needs changed. A caller looks up a number, checks for null, runs the row's painter and then
 * copies the row's settings onto the result, as HVXButtonStyle::create does. Rows carry no number
 * of their own: a row's place in the array is its number, so the row order and the Look enum must
 * stay in step.
 */
#include "gui/controls/HVXButtonLookTable.h"

#include "gui/controls/HVXBSDrevin_ContentPopupRow.h"
#include "gui/controls/HVXBSDrevin_CurveCursorModeButton.h"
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
#include "gui/controls/HVXBS_FlatSVGBackplate.h"
#include "gui/controls/HVXBS_FlatSVGFill.h"
#include "gui/controls/HVXBS_FlatSVGText.h"
#include "gui/controls/HVXBS_FlatStroke.h"
#include "gui/controls/HVXBS_KVCollabPrimary.h"
#include "gui/controls/HVXBS_KVCollabTab.h"
#include "gui/controls/HVXBS_KVCollabText.h"
#include "gui/controls/HVXBS_MiniRadioWithText.h"
#include "gui/controls/HVXBS_NeumorphicSVG.h"
#include "gui/controls/HVXBS_NeumorphicText.h"
#include "gui/controls/HVXBS_NeumorphicV2.h"
#include "gui/controls/HVXBS_PackBrowserRow.h"
#include "gui/controls/HVXBS_PresetBrowserRow.h"
#include "gui/controls/HVXBS_PresetBrowserTag.h"
#include "gui/controls/HVXBS_TextOne.h"
#include "gui/controls/HVXBS_TextOneLabelled.h"
#include "gui/controls/HVXBS_VerticalPill.h"
#include "gui/controls/HVXDistortionTabLook.h"
#include "gui/controls/HVXFlatIconLook.h"
#include "gui/controls/HVXNeumorphicDiscLook.h"
#include "gui/controls/HVXNeumorphicPillLook.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"

#include "HVXAssets.h"

#include <array>

namespace
{
using Shadow = HVXButtonLookDescription::Shadow;
using namespace HVXPalette;

// Turns a look class into a function that fits the Painter pointer type, so that a row can name
// its class as a template argument. It suits classes whose constructor needs nothing but the
// button. A look that takes a further argument gets a small named function below instead, because
// a plain function pointer cannot carry that argument along.
template <typename Look>
std::unique_ptr<HVXButtonStyleBase> paintedBy (HVXButton& owner)
{
    // The pointer converts to one to the base class, whose virtual destructor lets the caller
    // destroy the look through it.
    return std::make_unique<Look> (owner);
}

// Shared by the four flat icon looks, which are the same class built with different options. The
// second parameter keeps it from matching the Painter type, so the table reaches it through the
// one-argument functions that follow.
std::unique_ptr<HVXButtonStyleBase> flatIcon (HVXButton& owner, HVXFlatIconLook::Options options)
{
    return std::make_unique<HVXFlatIconLook> (owner, options);
}

// Empty braces leave the options at their defaults.
std::unique_ptr<HVXButtonStyleBase> flatIconPlain (HVXButton& owner) { return flatIcon (owner, {}); }
// The flags are given by position here and in the next two functions, so reordering the fields of
// Options would silently change these looks. This one sets the first flag alone.
std::unique_ptr<HVXButtonStyleBase> flatIconHeldDown (HVXButton& owner) { return flatIcon (owner, { true, false, false }); }
std::unique_ptr<HVXButtonStyleBase> flatIconDual (HVXButton& owner) { return flatIcon (owner, { true, true, false }); }
// Keeps the first flag but sets the third instead of the second, so this look and the dual one are
// separate choices, not steps of one scale.
std::unique_ptr<HVXButtonStyleBase> flatIconAccent (HVXButton& owner) { return flatIcon (owner, { true, false, true }); }

// The value from red() picks the variant of the pill at construction. The row adds the same font
// and shadow style 10 as NeumorphicText, so in the table the two looks differ by painter and name
// alone.
std::unique_ptr<HVXButtonStyleBase> redPill (HVXButton& owner)
{
    return std::make_unique<HVXNeumorphicPillLook> (owner, HVXNeumorphicPillLook::red());
}

// The same class as redPill in another variant. Its row asks for shadow style 12 instead of 10,
// which has to be set there because this function passes on no shadow setting.
std::unique_ptr<HVXButtonStyleBase> flatPurplePill (HVXButton& owner)
{
    return std::make_unique<HVXNeumorphicPillLook> (owner, HVXNeumorphicPillLook::flatPurple());
}

// The kind of content is fixed when the disc is built, so text and icon take two painters and two
// rows. The NeumorphicTextAlt1 row names no font, so the font the disc starts with stays in place.
std::unique_ptr<HVXButtonStyleBase> discWithText (HVXButton& owner)
{
    return std::make_unique<HVXNeumorphicDiscLook> (owner, HVXNeumorphicDiscLook::Content::text);
}

// Its row, NeumorphicSVGAlt1, uses shadow style 15 like the text disc; change both rows together
// if the discs are to go on matching.
std::unique_ptr<HVXButtonStyleBase> discWithIcon (HVXButton& owner)
{
    return std::make_unique<HVXNeumorphicDiscLook> (owner, HVXNeumorphicDiscLook::Content::icon);
}

// The side decides where the curved edge and the icon lie and which colours are drawn. This look
// picks its colours straight from the palette, not from the four colour fields, so state colours
// added to its row would not show.
std::unique_ptr<HVXButtonStyleBase> distortionTabLeft (HVXButton& owner)
{
    return std::make_unique<HVXDistortionTabLook> (owner, HVXDistortionTabLook::Side::left);
}

// Mirrors the left tab's shape but follows colour rules of its own.
std::unique_ptr<HVXButtonStyleBase> distortionTabRight (HVXButton& owner)
{
    return std::make_unique<HVXDistortionTabLook> (owner, HVXDistortionTabLook::Side::right);
}

// Wraps the table in a function so that it is built on the first lookup and not during program
// start-up, when objects of other source files might not be constructed yet. C++ runs the
// initialiser of a local static once, even with several threads calling, and later calls get the
// same array.
const std::array<HVXButtonLookDescription, HVXButtonLookTable::numLooks>& looks()
{
    // The array length comes from the enum: a surplus row fails to compile, but a missing one
    // leaves an empty last row with a null painter, which create would call. A row inserted in the
    // middle shifts the later numbers, for instance TextTwo from 17 to 18, so new looks go at the
    // end. Designated initialisers must follow the field order of HVXButtonLookDescription. Fonts
    // are stored as functions and fetched when a look is made, while palette colours are copied
    // here once. The uint8 cast selects one withAlpha overload; a bare 0 would be ambiguous.
    static const std::array<HVXButtonLookDescription, HVXButtonLookTable::numLooks> table {
        // clang-format off
        HVXButtonLookDescription { .name = "NeumorphicText", .painter = paintedBy<HVXBS_NeumorphicText>,
                                   .font = HVXFonts::text10, .shadow = Shadow::neumorphic, .shadowStyle = 10 },
        HVXButtonLookDescription { .name = "NeumorphicTextRed", .painter = redPill,
                                   .font = HVXFonts::text10, .shadow = Shadow::neumorphic, .shadowStyle = 10 },
        HVXButtonLookDescription { .name = "NeumorphicTextAlt1", .painter = discWithText,
                                   .shadow = Shadow::neumorphic, .shadowStyle = 15 },
        HVXButtonLookDescription { .name = "NeumorphicTextAlt2", .painter = flatPurplePill,
                                   .font = HVXFonts::text10, .shadow = Shadow::neumorphic, .shadowStyle = 12 },
        HVXButtonLookDescription { .name = "NeumorphicV2", .painter = paintedBy<HVXBS_NeumorphicV2>,
                                   .cornerRadius = 4.0f, .shadow = Shadow::neumorphic, .shadowStyle = 20 },
        HVXButtonLookDescription { .name = "FlatSVG", .painter = flatIconPlain,
                                   .offColour = grey1, .offHoverColour = grey4, .onColour = grey5, .onHoverColour = purple2 },
        HVXButtonLookDescription { .name = "FlatSVGAlt", .painter = flatIconHeldDown,
                                   .offColour = grey2, .offHoverColour = grey4, .onColour = yellow1, .onHoverColour = yellow2 },
        HVXButtonLookDescription { .name = "FlatSVGFill", .painter = paintedBy<HVXBS_FlatSVGFill>,
                                   .offColour = grey2, .offHoverColour = grey4, .onColour = purple2, .onHoverColour = purple1 },
        // clang-format on
        // An idle button shows only its icon: the plate is see-through while off.
        // clang-format off
        HVXButtonLookDescription { .name = "FlatSVGBackplate", .painter = paintedBy<HVXBS_FlatSVGBackplate>,
                                   .offColour = grey6.withAlpha ((juce::uint8) 0), .offHoverColour = grey9, .onColour = grey6,
                                   .onHoverColour = grey7 },
        // clang-format on
        // Accent colours; held down it shows the on-and-hovered one.
        // clang-format off
        HVXButtonLookDescription { .name = "FlatSVGPrimaryColor", .painter = flatIconAccent,
                                   .offColour = purple1, .offHoverColour = purple2, .onColour = grey5, .onHoverColour = grey1 },
        HVXButtonLookDescription { .name = "FlatDualSVG", .painter = flatIconDual,
                                   .offColour = grey2, .offHoverColour = grey4, .onColour = grey5, .onHoverColour = purple2 },
        HVXButtonLookDescription { .name = "FlatSVGText", .painter = paintedBy<HVXBS_FlatSVGText>,
                                   .offColour = grey1, .offHoverColour = grey3, .onColour = grey5, .onHoverColour = purple2 },
        HVXButtonLookDescription { .name = "FlatStroke", .painter = paintedBy<HVXBS_FlatStroke>,
                                   .offColour = grey8, .offHoverColour = purple2, .onColour = purple2, .onHoverColour = purple1,
                                   .font = HVXFonts::text12, .cornerRadius = 7.0f },
        HVXButtonLookDescription { .name = "NeumorphicSVG", .painter = paintedBy<HVXBS_NeumorphicSVG>,
                                   .offColour = grey1, .offHoverColour = grey1, .onColour = grey1, .onHoverColour = grey1,
                                   .shadow = Shadow::neumorphic, .shadowStyle = 10 },
        HVXButtonLookDescription { .name = "NeumorphicSVGAlt1", .painter = discWithIcon,
                                   .shadow = Shadow::neumorphic, .shadowStyle = 15 },
        HVXButtonLookDescription { .name = "TextOne", .painter = paintedBy<HVXBS_TextOne>,
                                   .offColour = grey2, .offHoverColour = grey4, .onColour = purple2, .onHoverColour = purple1,
                                   .font = HVXFonts::text10 },
        HVXButtonLookDescription { .name = "TextOneLabelled", .painter = paintedBy<HVXBS_TextOneLabelled>,
                                   .offColour = grey2, .offHoverColour = grey4, .onColour = purple2, .onHoverColour = purple1,
                                   .font = HVXFonts::text10 },
        // clang-format on
        // The text look in greys.
        // clang-format off
        HVXButtonLookDescription { .name = "TextTwo", .painter = paintedBy<HVXBS_TextOne>,
                                   .offColour = grey4, .offHoverColour = grey6, .onColour = grey2, .onHoverColour = grey4,
                                   .font = HVXFonts::text10 },
        HVXButtonLookDescription { .name = "MiniRadioWithText", .painter = paintedBy<HVXBS_MiniRadioWithText>,
                                   .offColour = grey1, .offHoverColour = grey3, .onColour = purple2, .onHoverColour = purple1,
                                   .font = HVXFonts::text10 },
        HVXButtonLookDescription { .name = "ActionableIssuePanelButton", .painter = paintedBy<HVXBS_ActionableIssuePanelButton>,
                                   .offColour = grey10, .offHoverColour = purple2, .pushButton = true },
        HVXButtonLookDescription { .name = "CheckBox", .painter = paintedBy<HVXBS_CheckBox>,
                                   .offColour = grey2, .offHoverColour = grey4, .onColour = purple2, .onHoverColour = purple1,
                                   .font = HVXFonts::text10, .iconSvg = HVXAssets::checkBoxTick_svg,
                                   .iconSvgSize = HVXAssets::checkBoxTick_svgSize },
        HVXButtonLookDescription { .name = "PresetBrowserTag", .painter = paintedBy<HVXBS_PresetBrowserTag>,
                                   .offColour = grey3, .offHoverColour = grey5, .onColour = blue3, .onHoverColour = purple2,
                                   .font = HVXFonts::text10 },
        HVXButtonLookDescription { .name = "PresetBrowserRow", .painter = paintedBy<HVXBS_PresetBrowserRow>,
                                   .font = HVXFonts::text12 },
        HVXButtonLookDescription { .name = "PackBrowserRow", .painter = paintedBy<HVXBS_PackBrowserRow>,
                                   .offColour = grey5, .offHoverColour = grey3, .onColour = blue3, .onHoverColour = purple2,
                                   .font = HVXFonts::text12, .shadow = Shadow::neumorphic, .shadowStyle = 19 },
        // clang-format on
        HVXButtonLookDescription { .name = "EngineTabs", .painter = paintedBy<HVXBS_EngineTabs>, .font = HVXFonts::text12 },
        // clang-format off
        HVXButtonLookDescription { .name = "VerticalPill", .painter = paintedBy<HVXBS_VerticalPill>,
                                   .offColour = grey6, .offHoverColour = grey8, .onColour = purple2, .onHoverColour = purple1 },
        // clang-format on
        HVXButtonLookDescription { .name = "Solvik_MBWidgetTab", .painter = paintedBy<HVXBSSolvik_MBWidgetTab> },
        // clang-format off
        HVXButtonLookDescription { .name = "Drevin_InstrumentTabButton", .painter = paintedBy<HVXBSDrevin_InstrumentTabButton>,
                                   .offColour = grey4, .offHoverColour = grey2, .onColour = grey2, .onHoverColour = grey4,
                                   .font = HVXFonts::text10 },
        // clang-format on
        // Its state colours follow its plain or marked style, which the painter switches.
        // clang-format off
        HVXButtonLookDescription { .name = "Drevin_LeftBarNavButton", .painter = paintedBy<HVXBSDrevin_LeftBarNavButton>,
                                   .font = HVXFonts::text10 },
        HVXButtonLookDescription { .name = "Drevin_InstrumentPowerButton", .painter = paintedBy<HVXBSDrevin_InstrumentPowerButton>,
                                   .offColour = grey5, .offHoverColour = grey5, .onColour = purple2, .onHoverColour = purple1 },
        HVXButtonLookDescription { .name = "Drevin_CurveCursorModeButton", .painter = paintedBy<HVXBSDrevin_CurveCursorModeButton>,
                                   .offColour = grey8, .offHoverColour = purple2, .shadow = Shadow::neumorphic, .shadowStyle = 19 },
        // clang-format on
        HVXButtonLookDescription { .name = "Drevin_MBWidgetTab", .painter = paintedBy<HVXBSDrevin_MBWidgetTab> },
        HVXButtonLookDescription { .name = "Drevin_DistortionTabLeft", .painter = distortionTabLeft },
        HVXButtonLookDescription { .name = "Drevin_DistortionTabRight", .painter = distortionTabRight },
        // clang-format off
        HVXButtonLookDescription { .name = "Drevin_TextAndSVGCentered", .painter = paintedBy<HVXBSDrevin_TextAndSVGCentered>,
                                   .font = HVXFonts::text10, .shadow = Shadow::switchedOff },
        HVXButtonLookDescription { .name = "Drevin_OnlineOfflineButton", .painter = paintedBy<HVXBSDrevin_OnlineOfflineButton>,
                                   .font = HVXFonts::text10, .shadow = Shadow::switchedOff },
        HVXButtonLookDescription { .name = "Drevin_ContentPopupRow", .painter = paintedBy<HVXBSDrevin_ContentPopupRow>,
                                   .offColour = grey8.withAlpha ((juce::uint8) 0), .offHoverColour = grey9, .onColour = grey8,
                                   .onHoverColour = grey8, .font = HVXFonts::text10, .shadow = Shadow::switchedOff },
        HVXButtonLookDescription { .name = "Drevin_TagChoicePresetPopup", .painter = paintedBy<HVXBSDrevin_TagChoicePresetPopup>,
                                   .offColour = grey4, .offHoverColour = grey2, .onColour = grey2, .onHoverColour = grey4,
                                   .font = HVXFonts::text10, .shadow = Shadow::switchedOff },
        HVXButtonLookDescription { .name = "KVCollabTab", .painter = paintedBy<HVXBS_KVCollabTab>,
                                   .font = HVXFonts::mono12, .cornerRadius = 5.0f },
        // clang-format on
        HVXButtonLookDescription { .name = "KVCollabText", .painter = paintedBy<HVXBS_KVCollabText>, .font = HVXFonts::mono12 },
        HVXButtonLookDescription { .name = "KVCollabPrimary", .painter = paintedBy<HVXBS_KVCollabPrimary>, .font = HVXFonts::mono12, .cornerRadius = 5.0f },
    };

    return table;
}
} // namespace

// The pointer refers to the shared static row, so it stays valid until the program ends and the
// caller must not delete it. Numbers can also come from saved layouts, so an unknown one is an
// ordinary result, null, that callers have to test for.
const HVXButtonLookDescription* HVXButtonLookTable::find (int index)
{
    // With 41 looks the valid range is 0 to 40: 40 gives KVCollabPrimary, while -1 and 41, the
    // value of numLooks itself, give null.
    if (index < 0 || index >= numLooks)
        return nullptr;

    // The range test has to come first: operator[] of std::array promises no check of its own, and
    // the cast would turn -1 into a huge index.
    return &looks()[(size_t) index];
}
