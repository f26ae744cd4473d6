#pragma once

#include "gui/controls/HVXKnobLayerGroupBase.h"
#include "gui/controls/HVXParameterControlBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// The knob or slider of a knob container, bound to one host parameter. It takes the parameter's
// current mapping as its range, writes every value of a drag to the parameter inside one host
// gesture, resets to the mapping's default on a double-click (or alt-click), and keeps the user's
// value while a drag is held even when the host automates the parameter. It paints nothing itself:
// its look, a group of layers built by the knob-type factory, draws it. A right-button press is
// left to the container (its menu) and moves nothing.
//
// Message thread only.
class HVXParameterKnob : public juce::Slider,
                         public juce::Slider::Listener,
                         public HVXParameterControlBase
{
public:
    static constexpr int dragSensitivityPixels = 185;

    // What the layers draw, refreshed by the container once per frame. The lists stay empty while
    // the graph holds no modulator.
    struct DisplayState
    {
        float value = -1.0f;
        float modulatedValue = -1.0f;
        float linkedValue = -1.0f;
        std::vector<float> modulationStarts, modulationEnds, modulationColours, linkedStarts, linkedEnds;

        void clearLists();
    };

    HVXParameterKnob (HVXProcessorInterface* processor, juce::Component* owningContainer);
    ~HVXParameterKnob() override;

    // Installs a look, destroying the previous one with its layers; the knob takes the look's style
    // and slider size, and the look covers the knob.
    void setLook (std::unique_ptr<HVXKnobLayerGroupBase> newLook);
    HVXKnobLayerGroupBase* getLook() const noexcept { return look.get(); }

    // The normalised value of a value in the parameter's units, through the current mapping.
    float toNormalised (double plainValue) const;

    // Whether a user holds the knob (a press that has not been released).
    bool isHeldByUser() const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;

    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;

    void updateFromParameter (float normalisedValue, float mappedValue) override;
    void parameterAttached() override;
    void updateFromMapping() override;
    void updateModulationDisplay() override;

    DisplayState displayState;
    juce::Component* const container;

    // The modulator the container's modulation-depth slider shows; -1 for none.
    int shownModulatorIndex = -1;

    // Another bound control whose parameter's range the rings draw around this knob's value; none
    // in this product's views.
    HVXParameterControlBase* linkedControl = nullptr;

private:
    std::unique_ptr<HVXKnobLayerGroupBase> look;
    bool pressedByUser = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXParameterKnob)
};
