#pragma once

#include "gui/foundation/HVXComponent.h"

class HVXParameterKnob;

// One drawing layer of a knob or slider look. It covers the whole knob, draws from the knob's value
// and range, and never takes mouse input, so that every click reaches the knob.
class HVXKnobLayerBase : public HVXComponent
{
public:
    explicit HVXKnobLayerBase (HVXParameterKnob& knob);
    ~HVXKnobLayerBase() override;

    HVXParameterKnob& getKnob() const noexcept { return knob; }

protected:
    HVXParameterKnob& knob;

    JUCE_DECLARE_NON_COPYABLE (HVXKnobLayerBase)
};
