/*
 * Builds the raised pill look with the palette that purple() returns.
 */
#include "gui/controls/HVXBS_NeumorphicText.h"

HVXBS_NeumorphicText::HVXBS_NeumorphicText (HVXButton& button)
    : HVXNeumorphicPillLook (button, purple())
{
}

HVXBS_NeumorphicText::~HVXBS_NeumorphicText() = default;
