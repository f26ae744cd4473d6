#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <optional>

class HVXButton;
class HVXButtonStyleBase;

// What one button look is made of, as a row of the look table: the painter that draws it and the
// settings the painter starts from. A setting left empty keeps what the painter has by default, so
// that a row names only what makes its look differ.
struct HVXButtonLookDescription
{
    using Painter = std::unique_ptr<HVXButtonStyleBase> (*) (HVXButton& owner);
    using FontSource = const juce::Font& (*) ();

    // The drop shadow a look sits on: none, a neumorphic one in a given style, or one attached and
    // switched off until the look switches it on.
    enum class Shadow
    {
        none,
        neumorphic,
        switchedOff
    };

    const char* name;
    Painter painter;
    std::optional<juce::Colour> offColour {};
    std::optional<juce::Colour> offHoverColour {};
    std::optional<juce::Colour> onColour {};
    std::optional<juce::Colour> onHoverColour {};
    FontSource font = nullptr;
    float cornerRadius = 0.0f;
    Shadow shadow = Shadow::none;
    int shadowStyle = 0;
    const char* iconSvg = nullptr;
    int iconSvgSize = 0;
    // A push button: clicking leaves its toggle state as it is.
    bool pushButton = false;
};
