#pragma once

#include "gui/foundation/HVXComponent.h"
#include "gui/foundation/HVXMeterLevels.h"

// A small stereo level meter of the effect panel's bottom row: two slanted bars with rounded
// corners, grey when empty, lit in purple from the bottom up to the level and glowing red for a
// second after a clip. The input meter's bars lean right, the output meter's are its mirror image.
//
// Its frame callback reads the node's published peaks while the meter is showing; a hidden meter
// forgets its levels, so that it starts empty when it shows again. Message thread only.
class HVXEffectPanelMiniMeter : public HVXComponent
{
public:
    static constexpr float floorDb = -60.0f;
    static constexpr float ceilingDb = 0.0f;

    explicit HVXEffectPanelMiniMeter (HVXProcessorInterface* processor);
    ~HVXEffectPanelMiniMeter() override;

    // Points the meter at the input or output peaks of a graph node; an unknown node leaves it
    // empty.
    void setSource (int sourceNodeId, bool isOutputMeter);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void vBlankCallback() override;

    HVXMeterLevels levels { this };
    juce::Path leftBarPath, rightBarPath;
    int nodeId = 0;
    bool isOutput = false;

private:
    void paintChannel (juce::Graphics& g, const juce::Path& bar, size_t channel) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXEffectPanelMiniMeter)
};
