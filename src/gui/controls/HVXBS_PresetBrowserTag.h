#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// A tag chip: a filled pill with centred text; pressing shows the state the press leads to.
class HVXBS_PresetBrowserTag : public HVXButtonStyleBase
{
public:
    explicit HVXBS_PresetBrowserTag (HVXButton& owner);
    ~HVXBS_PresetBrowserTag() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
};
