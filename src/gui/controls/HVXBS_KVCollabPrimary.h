#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// A grey rounded button with an icon and upper-case monospaced text; translucent while hovered.
class HVXBS_KVCollabPrimary : public HVXButtonStyleBase
{
public:
    explicit HVXBS_KVCollabPrimary (HVXButton& owner);
    ~HVXBS_KVCollabPrimary() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
};
