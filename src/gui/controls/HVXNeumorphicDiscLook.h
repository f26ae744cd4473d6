#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// A raised pill with an inner disc while on, showing the button text (whose sharp and flat signs
// can be drawn in the symbol typeface) or an icon, light while on. The two forms swap the pill's and
// the disc's gradients in the state on and not hovered.
class HVXNeumorphicDiscLook : public HVXButtonStyleBase
{
public:
    enum class Content
    {
        text, // light, in the look's text face or with its signs in the symbol face
        icon  // made light while the button is on
    };

    HVXNeumorphicDiscLook (HVXButton& owner, Content content);
    ~HVXNeumorphicDiscLook() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
    void buttonResized() override;

    juce::Path outline;

private:
    void paintBody (juce::Graphics& g, bool mouseOver) const;
    void paintText (juce::Graphics& g) const;
    void paintIcon (juce::Graphics& g);

    const Content content;
};
