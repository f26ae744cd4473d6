#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// A card on a drop shadow: an outline whose width shows the state, an icon and a title-cased name.
class HVXBS_PackBrowserRow : public HVXButtonStyleBase
{
public:
    explicit HVXBS_PackBrowserRow (HVXButton& owner);
    ~HVXBS_PackBrowserRow() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
    // The name in title case with the fixed prefix given back its two capitals.
    static juce::String titleCasedName (const juce::String& name);

    void buttonResized() override;

    // Title casing writes this prefix with a small second letter; the name shows it in capitals.
    static inline const juce::String upperCasePrefix { "HV" };
};
