#pragma once

#include "gui/foundation/HVXComponent.h"
#include "gui/foundation/HVXScaledImage.h"

// The effect panel's background: the embedded plate artwork (drawn at twice the native panel size)
// stretched over the panel and clipped to its rounded outline. The artwork is rescaled to the
// device pixels the panel covers, once per size and per physical pixel scale, and the component
// keeps its picture in a buffer so that the children repaint over it without redrawing it.
//
// Message thread only.
class HVXEffectPanelBackplate : public HVXComponent
{
public:
    static constexpr float cornerSize = 8.0f;

    explicit HVXEffectPanelBackplate (HVXProcessorInterface* processor);
    ~HVXEffectPanelBackplate() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    const HVXScaledImage& getImage() const noexcept { return image; }

private:
    HVXScaledImage image;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXEffectPanelBackplate)
};
