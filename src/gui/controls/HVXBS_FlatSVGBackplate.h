#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// A rounded backplate in the state's colour behind an icon in its own colours (an idle button shows
// only its icon).
class HVXBS_FlatSVGBackplate : public HVXButtonStyleBase
{
public:
    explicit HVXBS_FlatSVGBackplate (HVXButton& owner);
    ~HVXBS_FlatSVGBackplate() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
};
