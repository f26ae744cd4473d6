#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's tooltip window: JUCE's, shown only while tooltip mode is on (the editor keeps the
// switch in step with the "TOOLTIP_STATE" setting), drawn and placed by the shared look-and-feel.
//
// Message thread only.
class HVXTooltipWindow : public juce::TooltipWindow
{
public:
    static constexpr int delayMs = 750;

    explicit HVXTooltipWindow (juce::Component* parent);
    ~HVXTooltipWindow() override;

    // Empty while tooltip mode is off; otherwise JUCE's rule.
    juce::String getTipFor (juce::Component& component) override;

    bool tooltipsEnabled = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXTooltipWindow)
};
