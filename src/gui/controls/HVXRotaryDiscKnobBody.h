#pragma once

#include "gui/controls/HVXKnobLayerBase.h"
#include "gui/foundation/HVXShadowRenderer.h"

// The body shared by the four disc knobs: soft shadows, an outer and an inner disc with vertical
// gradients, a cap with its own shadow, a metallic sheen that turns with the value, light edges
// along the cap's rim and a short pointer. The bodies differ only in their figures and in how the
// cap's rim catches the light, which the style holds.
//
// The shadows are blurred at the first paint and drawn from the renderers' caches afterwards.
class HVXRotaryDiscKnobBody : public HVXKnobLayerBase
{
public:
    // How the cap's rim catches the light.
    enum class CapFinish
    {
        slivers,       // the cap filled with its gradient, with half-pixel slivers showing at the rim
        rimCrescents,  // the cap filled with its gradient, then two crescents along its rim
        sheenCrescents // no fill of its own (the sheen covers it), crescents drawn after the sheen
    };

    struct ShadowLayer
    {
        juce::uint32 argb;
        int x, y, radius;
    };

    struct Style
    {
        juce::Point<float> centre;
        float diameter;
        juce::Colour outerTop, outerBottom;
        float innerDiameter;
        juce::Colour innerTop, innerBottom;
        float capDiameter;
        CapFinish capFinish;
        float capGradientHalfWidth;         // the cap gradient runs from (cx - h, cy) to (cx + h, cy + 2h)
        float crescentInner, crescentOuter; // the purple crescent; the grey one runs to the same outer radius
        float greyCrescentInner;
        float sheenDiameter;
        juce::Colour sheenA, sheenB;
        float pointerFrom, pointerTo, pointerWidth;
        ShadowLayer outer1, outer2, cap;
    };

    HVXRotaryDiscKnobBody (HVXParameterKnob& knob, const Style& style);
    ~HVXRotaryDiscKnobBody() override;

    void paint (juce::Graphics& g) override;

    // Written by every paint.
    float proportion = 0.0f;
    float angle = 0.0f;

    const Style style;
    const float diameter;

    HVXShadowRenderer outerShadow1, outerShadow2, capShadow;

    static constexpr float shadowInsetPerWidth = 0.005f;
    static constexpr float sheenTurnPerRange = 0.9f;

private:
    void paintDiscs (juce::Graphics& g);
    void paintCap (juce::Graphics& g);
    void paintSheen (juce::Graphics& g);
    void paintCrescents (juce::Graphics& g, float purpleInner, float greyInner, float outer);
    void paintPointer (juce::Graphics& g);

    juce::Rectangle<int> knobArea() const;

    JUCE_DECLARE_NON_COPYABLE (HVXRotaryDiscKnobBody)
};
