#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// A tab of a tab strip in one of seven shapes (tabKind 0..6): rounded at one corner, plain, with or
// without text and icon.
class HVXBSSolvik_MBWidgetTab : public HVXButtonStyleBase
{
public:
    explicit HVXBSSolvik_MBWidgetTab (HVXButton& owner);
    ~HVXBSSolvik_MBWidgetTab() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;

    int tabKind = 6; // the owner chooses; a plain tab with text and icon until then
    bool noTextInset = false;
    float tabCornerRadius = 24.0f;
};
