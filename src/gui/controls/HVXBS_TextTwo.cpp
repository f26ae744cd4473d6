/*
 * Changes colours only; painting is inherited. They are assigned after the base constructor has
 * run, so these values win.
 */
#include "gui/controls/HVXBS_TextTwo.h"

#include "gui/controls/HVXButton.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"

HVXBS_TextTwo::HVXBS_TextTwo (HVXButton& button)
    : HVXBS_TextOne (button)
{
    offColour = HVXPalette::grey4;
    offHoverColour = HVXPalette::grey6;
    onColour = HVXPalette::grey2;
    onHoverColour = HVXPalette::grey4;
}

HVXBS_TextTwo::~HVXBS_TextTwo() = default;
