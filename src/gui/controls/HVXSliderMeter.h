#pragma once

#include "gui/foundation/HVXComponent.h"
#include "gui/foundation/HVXMeterLevels.h"

class HVXSliderLayerBase;

// The live stereo level meter behind a meter slider's thumb: the output levels of the graph node
// that owns the slider's parameter, drawn as two bars with their held peaks and clip indicators on
// the scale of the parameter's range (a gain from -60 to 12 dB spans -72 to 0 dB).
//
// It binds to its node on its first visible frame and holds the floor while hidden, so it does not
// jump when shown again. Message thread only.
class HVXSliderMeter : public HVXComponent
{
public:
    HVXSliderMeter (HVXProcessorInterface* processor, HVXSliderLayerBase& track,
                    juce::Rectangle<float> leftBar, juce::Rectangle<float> rightBar);
    ~HVXSliderMeter() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void vBlankCallback() override;

    // The bar filled to the fraction of a level between the floor and the ceiling.
    juce::Rectangle<float> filledBar (juce::Rectangle<float> bar, float levelDb) const;

    HVXMeterLevels levels { this };
    bool horizontal = true;
    juce::Rectangle<float> leftBar, rightBar;
    HVXSliderLayerBase& track;

    static inline const juce::String leftLevelName { "OUTPUT_AMP_LEFT" };
    static inline const juce::String rightLevelName { "OUTPUT_AMP_RIGHT" };

private:
    void bindToNode();

    bool bound = false;

    JUCE_DECLARE_NON_COPYABLE (HVXSliderMeter)
};
