#pragma once

#include "gui/controls/HVXSliderLayerBase.h"

// The top layer of every slider look: the value fill from the track's start up to the parameter's
// value and, when the modulator the knob shows is connected to the parameter, that modulation as
// bars along the track (an amount bar, or a depth display for a depth-modulated connection). A
// slider that is not bound to a parameter draws nothing here.
class HVXSliderModulationLines : public HVXSliderLayerBase
{
public:
    // One connection's state as the layer draws it.
    struct ModulationReading
    {
        bool connected = false;
        bool bypassed = false;
        bool bipolar = false;
        bool depthModulated = false;
        float amount = 0.0f;
        float depthRange = 0.0f;
        juce::Colour firstColour, secondColour;
    };

    using HVXSliderLayerBase::HVXSliderLayerBase;

    void paint (juce::Graphics& g) override;

    // The connection from the modulator the knob shows to the knob's parameter, read from the
    // modulation manager and the graph; not connected without one.
    virtual ModulationReading readModulation() const;

    // The parts of the drawing, with the reading passed in.
    juce::Rectangle<float> valueFillArea (float normalisedValue) const;
    juce::Rectangle<float> amountBarArea (const ModulationReading& reading) const;
    void drawAmountBar (juce::Graphics& g, const ModulationReading& reading, juce::Colour colour, juce::Path& outline) const;
    void drawDepthDisplay (juce::Graphics& g, const ModulationReading& reading, juce::Path& outline) const;

    // Saves the graphics state and clips to where modulation may be drawn; the caller restores.
    void clipToModulationArea (juce::Graphics& g) const;

    float lineThickness = 3.0f;
    float lineCornerRadius = 1.5f;
    float trackCornerRadius = 2.0f;
    bool clipToFullSpan = false;
    bool vertical = false;
    bool centredLine = true;
    bool roundedFill = true;
    juce::Colour fillColour;
    float lastProportion = 0.0f;

    static constexpr juce::uint32 tickColour = 0x801e1e1e;
    static constexpr float barGap = 2.0f;

private:
    float barY() const;
};
