#pragma once

#include "gui/foundation/HVXComponentShadow.h"
#include "gui/foundation/HVXSvgIcon.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class HVXButton;

// The look of an HVXButton: it draws the whole button from the button's state (toggle state, text,
// size) with four base colours for off, off under the pointer, on and on under the pointer, up to
// two recolourable icons, a font, a justification, a corner radius and an optional drop shadow. A
// look lives exactly while it is its button's current look; views set its fields after choosing it.
class HVXButtonStyleBase
{
public:
    explicit HVXButtonStyleBase (HVXButton& owner);
    virtual ~HVXButtonStyleBase();

    virtual void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) = 0;
    // After every resize of the button: rebuild outlines and shadow shapes.
    virtual void buttonResized() {}
    virtual bool hasFixedSize() const { return false; }
    virtual juce::Rectangle<int> getFixedBounds() const { return {}; }
    // A text of the look's own beside the button text; only some looks show one.
    virtual void setText (const juce::String& text, int value);

    // The base colour of the button's state: on or off, hovered or not.
    juce::Colour stateColour (bool mouseOver) const;

    juce::Colour offColour;
    juce::Colour offHoverColour;
    juce::Colour onColour;
    juce::Colour onHoverColour;
    HVXSvgIcon icon;
    HVXSvgIcon secondIcon;
    HVXButton* const owner;
    juce::Font font { 14.0f };
    juce::Justification justification { juce::Justification::centred };
    std::unique_ptr<HVXComponentShadow> shadow;
    bool drawsSymbolText = false;
    float cornerRadius = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (HVXButtonStyleBase)
};
