#pragma once

#include "gui/controls/HVXKnobLayerBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The look of a knob or slider: its drawing layers, back to front, as owned children that cover
// the whole look, and the answers with which the knob container lays itself out (sizes, bounds,
// label font and placement). A look is built by the knob-type factory and replaced whole.
class HVXKnobLayerGroupBase : public juce::Component
{
public:
    // Everything a look answers, as one record that each look fills in.
    struct Answers
    {
        juce::Slider::SliderStyle sliderStyle = juce::Slider::LinearVertical;
        juce::Rectangle<int> lookSize;
        juce::Rectangle<int> sliderBounds;
        juce::Rectangle<int> modulationSliderBounds;
        juce::Rectangle<int> assignmentBounds;
        float labelWidthFraction = 1.0f;
        int labelY = 0;
        juce::Font labelFont;
        juce::Justification labelJustification = juce::Justification::centredBottom;
        int labelAlignment = 0;
        bool bufferedToImage = true;
    };

    explicit HVXKnobLayerGroupBase (Answers answers);
    ~HVXKnobLayerGroupBase() override;

    // Adds a layer in front of those already there. A top layer shows the display state and is
    // repainted every frame in which that changed.
    void addLayer (std::unique_ptr<HVXKnobLayerBase> layer, bool isTopLayer);
    int getNumLayers() const noexcept { return layers.size(); }
    HVXKnobLayerBase* getLayer (int index) const noexcept { return layers[index]; }

    void resized() override;

    virtual void repaintTopLayer();
    virtual void repaintAllLayers();
    virtual juce::Slider::SliderStyle getSliderStyle() const { return answers.sliderStyle; }
    virtual juce::Rectangle<int> getLookSize() const { return answers.lookSize; }
    virtual juce::Rectangle<int> getSliderBounds() const { return answers.sliderBounds; }
    virtual juce::Rectangle<int> getModulationSliderBounds() const { return answers.modulationSliderBounds; }
    virtual juce::Rectangle<int> getAssignmentBounds() const { return answers.assignmentBounds; }
    virtual juce::Colour getAccentColour() const;
    virtual juce::Colour getLabelColour() const;
    virtual bool sizesContainerToLook() const { return true; }
    virtual bool isBufferedToImage() const { return answers.bufferedToImage; }
    virtual bool showsParameterLabel() const { return true; }
    virtual float getLabelWidthFraction() const { return answers.labelWidthFraction; }
    virtual int getLabelY() const { return answers.labelY; }
    virtual juce::Font getLabelFont() const { return answers.labelFont; }
    virtual juce::Justification getLabelJustification() const { return answers.labelJustification; }
    virtual int getLabelAlignment() const { return answers.labelAlignment; }

protected:
    const Answers answers;

private:
    juce::OwnedArray<HVXKnobLayerBase> layers;
    juce::Array<HVXKnobLayerBase*> topLayers;

    JUCE_DECLARE_NON_COPYABLE (HVXKnobLayerGroupBase)
};
