#pragma once

#include "gui/controls/HVXKnobLayerBase.h"
#include "gui/foundation/HVXShadowRenderer.h"

// The body of the gear knob (knob type 3, the knob container's default): a dark disc with a turning
// sheen, a notched gear that turns with the value, lit purple and grey along its edges, a second
// sheen on its face and a short pointer.
//
// Like every shadow of the knob bodies, the gear's shadow is blurred once, at the first paint, and
// drawn from its cache afterwards: it keeps the gear's orientation of that first paint.
class HVXRotaryGearKnob : public HVXKnobLayerBase
{
public:
    explicit HVXRotaryGearKnob (HVXParameterKnob& knob);
    ~HVXRotaryGearKnob() override;

    void paint (juce::Graphics& g) override;

    // The gear outline of the embedded icon, fitted onto the square (cx - 16, cy - 16, 32, 32).
    static juce::Path makeOutline (juce::Point<float> centre);

    const juce::Point<float> centre { 55.0f, 42.0f };
    float proportion = 0.0f;
    float angle = 0.0f;
    float diameter = 0.0f; // stored by every paint
    const juce::Path outline;

    HVXShadowRenderer discShadow, outlineShadow;

    static constexpr float discDiameter = 42.0f;
    static constexpr float outlineSize = 32.0f;

private:
    void paintSheen (juce::Graphics& g, float sheenDiameter, juce::Colour even);
    void paintGear (juce::Graphics& g);

    JUCE_DECLARE_NON_COPYABLE (HVXRotaryGearKnob)
};
