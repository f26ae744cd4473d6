#pragma once

#include "gui/controls/HVXBS_TextOne.h"

// The text look in greys: grey4 off, grey6 off and hovered, grey2 on.
class HVXBS_TextTwo : public HVXBS_TextOne
{
public:
    explicit HVXBS_TextTwo (HVXButton& owner);
    ~HVXBS_TextTwo() override;

};
