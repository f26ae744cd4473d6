#pragma once

#include "gui/controls/HVXButton.h"
#include "gui/controls/HVXKnobContainer.h"
#include "gui/controls/HVXThreeStateButton.h"
#include "gui/editor/HVXEffectPanelBackplate.h"
#include "gui/editor/HVXEffectPanelMiniMeter.h"
#include "gui/foundation/HVXComponent.h"

#include <memory>

// The fixed-size face of one node of the internal graph, laid out at the editor's native size
// (746 by 431): the background plate, the bar along the top (handed over by the main view) and the
// bottom row shared by every panel: input gain, input-send switch, input meter, dry/wet, output
// meter, output gain and the soft-clip limiter switch. The product's panel derives from it, adds its
// own controls and binds them all to the node.
//
// Message thread only.
class HVXEffectPanelBase : public HVXComponent
{
public:
    static constexpr int nativeWidth = 746;
    static constexpr int nativeHeight = 431;
    static constexpr int shadowStyleOfSwitches = 18;

    explicit HVXEffectPanelBase (HVXProcessorInterface* processor);
    ~HVXEffectPanelBase() override;

    // Binds every control to its parameter or node property, once, after the main view has set the
    // node id, the preset bar and the meter sources.
    virtual void bindControls() = 0;

    // The sub-preset kind of this panel.
    virtual juce::String getPanelName() const = 0;

    // Enables every child; a panel then disables what its node's state makes meaningless.
    virtual void updateEnablement();

    // Takes over the top bar, made visible on top of the plate.
    void setPresetBar (std::unique_ptr<juce::Component> bar);
    juce::Component* getPresetBar() const noexcept { return presetBar.get(); }

    void resized() override;

    std::unique_ptr<HVXButton> inputSendModeButton;
    std::unique_ptr<HVXThreeStateButton> softClipButton;
    std::unique_ptr<juce::Component> presetBar;
    std::unique_ptr<HVXEffectPanelBackplate> backplate;
    std::unique_ptr<HVXEffectPanelMiniMeter> inputMeter;
    std::unique_ptr<HVXEffectPanelMiniMeter> outputMeter;
    std::unique_ptr<HVXKnobContainer> inputGainSlider;
    std::unique_ptr<HVXKnobContainer> outputGainSlider;
    std::unique_ptr<HVXKnobContainer> dryWetSlider;
    int nodeId = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXEffectPanelBase)
};
