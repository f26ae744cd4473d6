#pragma once

#include "gui/foundation/HVXComponent.h"

// A small bar with the share of the available processing time that the plug-in's audio callback
// uses, as the processor measures and smooths it, with the percentage written over it. A developer
// tool: live only while the developer feature "PROCESSOR_PROFILING" is on, and then the processor
// measures; otherwise it draws nothing, ignores clicks and the processor measures nothing. A click
// on the live meter lists the host's sample rate, block size and reported latency.
//
// Message thread only.
class HVXCPUMeter : public HVXComponent
{
public:
    static constexpr float repaintThreshold = 0.01f;

    explicit HVXCPUMeter (HVXProcessorInterface* processor);
    // Leaves the processor's profiling off, whatever the developer setting says.
    ~HVXCPUMeter() override;

    // Follows the developer feature: on a change both loads restart at 0; the processor's
    // profiling, the frame callback and hover repaints are set every time.
    void refreshProfilingState();

    void messageReceived (const HVXMessage* message) override;
    void vBlankCallback() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;

    // The information menu's three texts for a sample rate, block size and latency in samples.
    // While the sample rate is unknown (not above 0) the latency shows no milliseconds.
    static juce::StringArray makeInfoTexts (double sampleRate, int blockSize, int latencySamples);

    // The bar's colour at a load: purple2, turning to red1 above 0.75 and red1 from 1 on.
    static juce::Colour barColour (float load);

    bool isProfiling = false;
    float latestLoad = 0.0f;
    float lastPaintedLoad = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXCPUMeter)
};
