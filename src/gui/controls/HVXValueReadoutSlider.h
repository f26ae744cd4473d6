#pragma once

#include "gui/controls/HVXModulationContainer.h"
#include "gui/controls/HVXParameterControlBase.h"
#include "gui/controls/HVXValueTreeControlBase.h"
#include "gui/foundation/HVXComponent.h"
#include "gui/foundation/HVXLabel.h"

#include <functional>
#include <memory>

// One value as a line of text, optionally after a short prefix in a colour of its own ("Attack  5
// ms"): dragging up and down on it changes the value, a single click opens an editor to type one, a
// double click resets it, and the right-click menu resets and locks it. Bound to a host parameter
// or to a state-tree property.
//
// Every mouse event over the readout or its children is handled once. Message thread only.
class HVXValueReadoutSlider : public HVXComponent,
                              public juce::Label::Listener,
                              public juce::Slider::Listener,
                              public HVXParameterControlBase,
                              public HVXValueTreeControlBase
{
public:
    using ValueToText = std::function<juce::String (float value, bool withUnit)>;
    using TextToValue = std::function<float (const juce::String& text)>;

    // Draws the inner slider as its value's text.
    class HVXLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        explicit HVXLookAndFeel (HVXValueReadoutSlider& owner);
        ~HVXLookAndFeel() override;

        void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                               float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

        // The text drawn for a value, brackets of a lock included.
        juce::AttributedString makeText (float value);

        juce::Font font;
        juce::Colour textColour;
        juce::Colour baseTextColour;
        juce::String prefix;
        juce::Colour prefixColour { 0x00000000 };
        HVXValueReadoutSlider& owner;
        juce::Justification justification { juce::Justification::centred };
        ValueToText valueToText;
        TextToValue textToValue;
        bool valueFirst = false;
        juce::String separator { "  " };
        bool showLock = true;
    };

    explicit HVXValueReadoutSlider (HVXProcessorInterface* processor);
    ~HVXValueReadoutSlider() override;

    // Replaces the text conversions; an empty function leaves that conversion empty.
    void setTextConverters (ValueToText valueToText, TextToValue textToValue);

    // The value and the typing label in the default text font.
    void applyDefaultTypeface();

    // Whether the bound value is locked in this session.
    bool isLocked() const;

    // The right-click menu of a property-bound readout and what its items do.
    juce::PopupMenu buildPropertyMenu() const;
    void performPropertyMenuItem (int result);

    // Writes the snapped default value to the bound property.
    void resetProperty();

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    void labelTextChanged (juce::Label* label) override;
    void editorShown (juce::Label* label, juce::TextEditor& editor) override;
    void editorHidden (juce::Label* label, juce::TextEditor& editor) override;

    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;

    void updateFromParameter (float normalisedValue, float mappedValue) override;
    void parameterAttached() override;
    void updateFromMapping() override;
    void updateFromProperty (const juce::Identifier& changedProperty) override;

    enum MenuItem
    {
        resetItem = 1,
        lockItem = 2
    };

    std::unique_ptr<HVXLabel> label;
    juce::Slider slider;
    HVXLookAndFeel lookAndFeel { *this };
    std::unique_ptr<HVXModulationContainer> modulationContainer;
    bool drawBackground = false;
    float defaultValue = 0.0f;
    bool resetEnabled = false;

    static constexpr float backgroundCorner = 4.0f;

private:
    class ChildMouseEvents : public juce::MouseListener
    {
    public:
        explicit ChildMouseEvents (HVXValueReadoutSlider& owner) : readout (owner) {}
        void mouseEnter (const juce::MouseEvent& event) override;
        void mouseExit (const juce::MouseEvent& event) override;
        void mouseDown (const juce::MouseEvent& event) override;
        void mouseUp (const juce::MouseEvent& event) override;

    private:
        bool isFromChild (const juce::MouseEvent& event) const { return event.eventComponent != &readout; }
        HVXValueReadoutSlider& readout;
    };

    void handleMouseEnter (const juce::MouseEvent& event);
    void handleMouseExit (const juce::MouseEvent& event);
    void handleMouseDown (const juce::MouseEvent& event);
    void handleMouseUp (const juce::MouseEvent& event);
    bool isDisabledWithAncestors() const;
    int lockSlot() const;
    void startTyping();
    void stopTyping();

    ChildMouseEvents childMouseEvents { *this };

    JUCE_DECLARE_NON_COPYABLE (HVXValueReadoutSlider)
};
