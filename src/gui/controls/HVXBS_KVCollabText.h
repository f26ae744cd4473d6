#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// Upper-case monospaced text whose opacity shows the state.
class HVXBS_KVCollabText : public HVXButtonStyleBase
{
public:
    explicit HVXBS_KVCollabText (HVXButton& owner);
    ~HVXBS_KVCollabText() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
};
