#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// One of the two halves of a tab pair: a body with a curved outer edge and an icon. The left half
// is purple unless hovered while off; the right half is purple while on, with an icon that dims
// under the pointer.
class HVXDistortionTabLook : public HVXButtonStyleBase
{
public:
    enum class Side
    {
        left,
        right
    };

    HVXDistortionTabLook (HVXButton& owner, Side side);
    ~HVXDistortionTabLook() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;

private:
    juce::Path bodyOutline() const;
    juce::Colour bodyColour (bool mouseOver) const;
    juce::Colour iconColour (bool mouseOver) const;

    const Side side;
};
