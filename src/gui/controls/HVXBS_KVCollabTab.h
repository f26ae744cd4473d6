#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// A translucent rounded tab with upper-case monospaced text.
class HVXBS_KVCollabTab : public HVXButtonStyleBase
{
public:
    explicit HVXBS_KVCollabTab (HVXButton& owner);
    ~HVXBS_KVCollabTab() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
};
