#pragma once

#include "gui/controls/HVXKnobLayerBase.h"
#include "params/HVXModulationHighlightState.h"
#include "params/HVXModulationManager.h"

// The upper layer of every rotary look: the value track around the body (light from the start of
// the sweep to the modulated value, dark beyond it), the pointer tick from the body's rim across the
// track at the value, the range of the modulation that the knob container's modulation slider shows
// (with depth ranges and end marks when that modulation is itself depth-modulated), and the range
// of a linked control as a pale arc on the track.
//
// It repaints when the bypass of its own connection changes and when the highlighted modulator
// changes. Message thread only.
class HVXRotaryModulationRings : public HVXKnobLayerBase,
                                 public HVXModulationManager::Listener,
                                 public HVXModulationHighlightState::Listener
{
public:
    struct Geometry
    {
        juce::Point<float> centre;
        float ringWidth, gap, trackWidth, bodyDiameter, trackRadius;
    };

    explicit HVXRotaryModulationRings (HVXParameterKnob& knob);
    ~HVXRotaryModulationRings() override;

    void setGeometry (const Geometry& geometry);

    void paint (juce::Graphics& g) override;

    void connectionBypassChanged (int parameterIndex, int modulatorIndex) override;
    void modulationHighlightChanged() override;

    // The angle of a proportion on the knob's sweep, held to its two ends.
    float angleOf (float proportionOfRange) const;

    juce::Point<float> centre;
    float modulationRingRadius = 0.0f;
    float ringWidth = 0.0f;
    float gap = 0.0f;
    float trackRadius = 0.0f;
    float trackWidth = 0.0f;
    float proportion = 0.0f;
    float valueAngle = 0.0f;
    float modulatedAngle = 0.0f;
    float bodyDiameter = 0.0f;
    float trackRadiusSetting = 0.0f;
    juce::Path trackPath;

    // What the modulation range is drawn from.
    struct Connection
    {
        int parameterIndex, modulatorIndex;
        float amount, depthRange;
        bool biPolar, bypassed, depthModulated;
    };

    // The connection of the modulator the container's modulation slider shows, when the graph holds
    // it; false otherwise (always, in this product).
    bool findShownConnection (Connection& connection) const;

    // Draws a connection's range, depth ranges and end marks, from the proportion of the last paint.
    void paintModulationRange (juce::Graphics& g, const Connection& connection);

private:
    float modulatedValue() const;
    void paintTrack (juce::Graphics& g);
    void paintTick (juce::Graphics& g);
    void paintLinkedRange (juce::Graphics& g);
    void strokeArc (juce::Graphics& g, float radius, float width, float fromAngle, float toAngle,
                    juce::PathStrokeType::EndCapStyle ends);

    JUCE_DECLARE_NON_COPYABLE (HVXRotaryModulationRings)
};
