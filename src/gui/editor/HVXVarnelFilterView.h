#pragma once

#include "foundation/HVXFilterMode.h"
#include "gui/controls/HVXDropdown.h"
#include "gui/controls/HVXValueReadoutSlider.h"
#include "gui/editor/HVXEffectPanelBase.h"
#include "gui/editor/HVXVarnelFilterResponse.h"

#include <memory>

class HVXVarnelFilterNode;

// The product's face below the top bar: the filter-type drop-down over the live response display
// with its cutoff/resonance pad, the Cutoff, Morph and Resonance knobs with the Tune switch, the
// low-band section (crossover switch, crossover frequency, Mono Lows, Spread), Amp Mod and the
// envelope follower (attack and release readouts, Cutoff Follow and Morph Follow), over the
// panel base's plate, top bar and bottom row.
//
// Every control is bound to a parameter or a property of the filter node, so the view keeps no
// state of its own; it keeps the enabled states in step with the filter type and the crossover
// switch, and moves the Morph and Resonance mappings when the filter type crosses into or out of
// a group that needs their bipolar ranges.
//
// Message thread only.
class HVXVarnelFilterView : public HVXEffectPanelBase
{
public:
    explicit HVXVarnelFilterView (HVXProcessorInterface* processor);
    ~HVXVarnelFilterView() override;

    void bindControls() override;
    juce::String getPanelName() const override;
    void updateEnablement() override;

    void resized() override;
    void paintOverChildren (juce::Graphics& g) override;
    void messageReceived (const HVXMessage* message) override;

    // The drop-down's change handler: moves the mappings the new type needs, then the enablement.
    void onFilterTypeChanged();
    void onLowCrossoverClicked();

    // Whether Morph shapes the sound of a filter type, which enables the morph knobs; a value
    // outside the list has no Morph. The vocabulary answers it.
    static bool usesMorph (HVXFilterMode filterType) noexcept;

    std::unique_ptr<HVXVarnelFilterResponse> responseDisplay;
    std::unique_ptr<HVXDropdown> filterTypeDropdown;
    std::unique_ptr<HVXKnobContainer> cutoffKnob;
    std::unique_ptr<HVXKnobContainer> morphKnob;
    std::unique_ptr<HVXKnobContainer> resonanceKnob;
    std::unique_ptr<HVXKnobContainer> spreadKnob;
    std::unique_ptr<HVXKnobContainer> ampModKnob;
    std::unique_ptr<HVXKnobContainer> crossoverKnob;
    std::unique_ptr<HVXButton> tuneButton;
    std::unique_ptr<HVXButton> lowCrossoverButton;
    std::unique_ptr<HVXButton> monoLowsButton;
    std::unique_ptr<HVXValueReadoutSlider> followAttackReadout;
    std::unique_ptr<HVXValueReadoutSlider> followReleaseReadout;
    std::unique_ptr<HVXKnobContainer> cutoffFollowKnob;
    std::unique_ptr<HVXKnobContainer> morphFollowKnob;

private:
    HVXVarnelFilterNode* findNode() const;
    // The type the drop-down's "FilterMode" property holds; HVXFilterModes::none while it holds
    // none or a value outside the list, which every question of the vocabulary answers as no type.
    HVXFilterMode currentFilterType() const;
    void bindResponseDisplay (HVXVarnelFilterNode* node, const juce::Array<HVXParameter*>& parameters);
    void showLowCrossoverIconState();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXVarnelFilterView)
};
