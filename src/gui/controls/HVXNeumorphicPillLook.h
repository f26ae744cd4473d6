#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

#include <optional>

// A raised pill with the button text: a grey body while off, outlined in an accent colour while
// hovered, and filled with an accent gradient while on. The looks of this family differ only in
// their colours, in whether the body is shaded while off and in whether holding the button down
// shows a colouring of its own, which a scheme names.
class HVXNeumorphicPillLook : public HVXButtonStyleBase
{
public:
    struct Scheme
    {
        // The body while off: a vertical shade, or flat.
        bool shadedOffBody = true;
        juce::Colour hoverOutline;
        // The body and the outline while on, both diagonal gradients.
        juce::Colour onBodyFrom, onBodyTo;
        juce::Colour onOutlineFrom, onOutlineTo;

        // A diagonal body and a plain outline while held down, where the look has them.
        struct HeldDown
        {
            juce::Colour bodyFrom, bodyTo;
            juce::Colour outline;
        };

        std::optional<HeldDown> heldDown;
    };

    // Purple when on, with a colouring of its own while held down (the default look).
    static Scheme purple();
    // Red and orange when on.
    static Scheme red();
    // A flat body while off, purple when on.
    static Scheme flatPurple();

    HVXNeumorphicPillLook (HVXButton& owner, Scheme scheme);
    ~HVXNeumorphicPillLook() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
    void buttonResized() override;

private:
    void paintBody (juce::Graphics& g, bool mouseOver, bool buttonDown) const;

    const Scheme scheme;
    juce::Path outline;
};
