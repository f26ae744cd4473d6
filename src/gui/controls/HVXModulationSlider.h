#pragma once

#include "foundation/HVXMessageListener.h"
#include "gui/controls/HVXValueTreeControlBase.h"
#include "params/HVXModulationHighlightState.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The small ring beside a knob that shows and edits one modulation connection, from one modulator
// to the knob container's parameter: the amount as a ring (with an inner ring for the depth range
// when the connection is itself depth-modulated). Dragging changes the amount or the depth range,
// shift+alt click flips the polarity, alt double-click removes the connection, a plain double-click
// resets it, and the right-click menu offers the rest. A dropped modulation source adds depth
// modulation.
//
// The container shows it only while such a connection exists. Message thread only.
class HVXModulationSlider : public juce::Slider,
                            public HVXValueTreeControlBase,
                            public juce::DragAndDropTarget,
                            public HVXMessageListener,
                            public HVXModulationHighlightState::Listener
{
public:
    HVXModulationSlider (HVXProcessorInterface* processor, juce::Component* owner);
    ~HVXModulationSlider() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;

    void startedDragging() override;
    void stoppedDragging() override;
    void valueChanged() override;

    void updateFromProperty (const juce::Identifier& changedProperty) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    void modulationHighlightChanged() override;

    // Draws one ring: a 300-degree track open at the bottom, the value arc from the top (or, bipolar,
    // symmetrically about it) and a tick at the value, clipped to the ring's band.
    static void drawModulationRing (juce::Graphics& g, juce::Rectangle<float> area, float position, float thickness,
                                    bool biPolar, juce::Colour trackColour, juce::Colour valueColour, juce::Colour tickColour);

    // The menu's items, as showMenu builds them.
    enum MenuItem
    {
        setBiPolarItem = 1,
        setUniPolarItem = 2,
        setBypassedItem = 3,
        setActiveItem = 4,
        viewInMatrixItem = 5,
        removeItem = 6,
        removeDepthItem = 7,
        showModulatorPanelItem = 8,
        showDepthPanelItem = 9
    };

    juce::PopupMenu buildMenu();
    void performMenuItem (int result);

    bool hasDepthModulation() const;
    bool isHighlighted() const;

    float dragStartValue = 0.0f;
    float depthRangeAtDragStart = 0.0f;
    float amountAtDragStart = 0.0f;
    int modulatorIndex = -1;
    int parameterIndex = -1;
    bool dragging = false;
    bool menuOpen = false;
    bool amountMode = false;
    juce::Component* const owner;

    static constexpr float rangeLimit = 2.0f;

private:
    juce::var readConnection (int kind, const juce::var& missing) const;
    void writeConnection (int kind, const juce::var& value);
    juce::Identifier connectionProperty (int kind) const;
    juce::String modulatorName (int modulator) const;
    void clearHighlight();

    JUCE_DECLARE_NON_COPYABLE (HVXModulationSlider)
};
