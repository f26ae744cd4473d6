#pragma once

#include <juce_core/juce_core.h>

#include <array>

class HVXComponent;
class HVXProcessorNodeBase;

// The display model of a stereo level meter: once per frame it reads the peaks a graph node
// published under fixed names and turns them into a level and a held peak per channel in decibels,
// each rising by half the distance per frame and falling at a fixed rate, and a clip indicator that
// lights at full scale and fades over one second. It sets `repaintPending` whenever a displayed
// value changed; the owner repaints and clears it. Index 0 is the left channel, 1 the right.
//
// The owner embeds it and sets the values it starts from. Message thread only; the levels it reads
// are single floats that the audio thread writes whole.
class HVXMeterLevels
{
public:
    static constexpr float levelFallDbPerSecond = 90.0f;
    static constexpr float peakFallDbPerSecond = 45.0f;

    explicit HVXMeterLevels (HVXComponent* owningComponent) noexcept : owner (owningComponent) {}

    // Reads each channel from the single given name of `levelNode`'s level map from now on.
    void setSources (HVXProcessorNodeBase* levelNode, const juce::String& leftName, const juce::String& rightName);

    // One frame of ballistics, over the owner's nominal frame interval; nothing without a node.
    void update();

    // Levels and peaks at the floor, clip indicators out, smoothing forgotten: how a meter that was
    // hidden starts again. Marks a repaint.
    void resetToFloor();

    float floorDb = -60.0f;
    float ceilingDb = 0.0f;
    float clipThreshold = 1.0f;
    std::array<float, 2> levelDb { -60.0f, -60.0f };
    std::array<float, 2> peakDb { -60.0f, -60.0f };
    std::array<float, 2> smoothedLevel { 0.0f, 0.0f };
    std::array<float, 2> clipAlpha { 0.0f, 0.0f };
    std::array<float, 2> clipTime { 1.0f, 1.0f };
    std::array<juce::StringArray, 2> levelNames;
    HVXProcessorNodeBase* node = nullptr;
    HVXComponent* owner = nullptr;
    bool repaintPending = true;

private:
    void updateChannel (size_t channel, float dt);
    float readPeak (size_t channel) const;
    float fall (float target, float old, float dbPerSecond, float dt) const noexcept;
};
