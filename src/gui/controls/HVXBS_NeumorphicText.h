#pragma once

#include "gui/controls/HVXNeumorphicPillLook.h"

// The default look: the raised pill with the button text, purple when on, with a colouring of its
// own while held down. A type of its own, so that code can tell the default look from the others.
class HVXBS_NeumorphicText : public HVXNeumorphicPillLook
{
public:
    explicit HVXBS_NeumorphicText (HVXButton& owner);
    ~HVXBS_NeumorphicText() override;
};
