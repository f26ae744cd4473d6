#pragma once

#include "gui/controls/HVXKnobContainerMouseHandler.h"
#include "gui/controls/HVXModulationAssignmentDropdown.h"
#include "gui/controls/HVXModulationSlider.h"
#include "gui/controls/HVXParameterControlBase.h"
#include "gui/controls/HVXParameterKnob.h"
#include "gui/controls/HVXParameterLabel.h"
#include "gui/controls/HVXPropertyLabel.h"
#include "gui/foundation/HVXComponent.h"
#include "params/HVXModulationHighlightState.h"

#include <functional>
#include <memory>

// One parameter as a knob or slider with its name and value label: the unit in which the views show
// a parameter. It owns the knob, the labels, the modulation-depth slider and the modulation
// assignment drop-down, keeps them bound to one parameter, lays them out from the knob's look,
// refreshes the knob's display state once per frame (drawing from a cached image while nothing
// changes), and follows the modulation framework (idle in this product, which has no modulator).
// What the mouse does on it (the double-click reset, the right-click menu, hover texts, the matrix)
// is its mouse handler's. Message thread only.
class HVXKnobContainer : public HVXComponent,
                         public HVXParameterControlBase,
                         public juce::DragAndDropTarget,
                         public juce::Slider::Listener,
                         public HVXModulationHighlightState::Listener
{
public:
    // The label's modes, as the container chooses them.
    using LabelMode = HVXParameterLabel::DisplayMode;

    explicit HVXKnobContainer (HVXProcessorInterface* processor);
    ~HVXKnobContainer() override;

    // Builds the knob's look for the type and lays the container out from it.
    void setKnobType (int type);
    int getKnobType() const noexcept { return knobType; }

    void showInModulationMatrix();
    void selectCustomModulatorInMatrix();

    // The rectangle the labels take for the present look and size.
    juce::Rectangle<int> getLabelBounds() const;

    HVXParameterKnob& getKnob() noexcept { return knob; }
    HVXParameterLabel& getParameterLabel() noexcept { return *parameterLabel; }
    HVXPropertyLabel& getPropertyLabel() noexcept { return *propertyLabel; }
    HVXModulationSlider& getModulationSlider() noexcept { return *modulationSlider; }
    HVXModulationAssignmentDropdown& getAssignmentDropdown() noexcept { return *assignmentDropdown; }
    bool isAnimating() const noexcept { return animating; }

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void vBlankCallback() override;
    void messageReceived (const HVXMessage* message) override;

    void updateFromParameter (float normalisedValue, float mappedValue) override;
    void parameterAttached() override;
    void updateModulationDisplay() override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;

    void modulationHighlightChanged() override;

    // Settings this product's views leave as they are.
    HVXParameterControlBase* linkedControl = nullptr;
    int customModulationIndex = -1;
    juce::Component* customModulationSource = nullptr;
    float linkedValue = 0.0f;
    bool keepSize = false;
    bool customDisplayShown = false;
    HVXModulationSlider* hoveredModulationSlider = nullptr;
    std::function<void()> onMouseEnter, onMouseExit;
    juce::Colour highlightColour { 0x00000000 };

    static constexpr int defaultKnobType = 3;

private:
    bool isPressedOn (juce::Component& component) const;
    float managerModulatedValue (int index) const;
    void refreshDisplayState();
    void finishAnimating();
    void layOutLabels();

    bool animating = false;
    HVXParameterKnob knob;
    int knobType = defaultKnobType;
    std::unique_ptr<HVXPropertyLabel> propertyLabel;
    std::unique_ptr<HVXParameterLabel> parameterLabel;
    std::unique_ptr<HVXModulationSlider> modulationSlider;
    std::unique_ptr<HVXModulationAssignmentDropdown> assignmentDropdown;
    HVXKnobContainerMouseHandler mouseHandler { *this };

    JUCE_DECLARE_NON_COPYABLE (HVXKnobContainer)
};
