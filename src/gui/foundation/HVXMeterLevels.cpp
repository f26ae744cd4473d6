/*
 * Carries each channel's level, held peak, smoothing and clip fade from one frame to the next in
 * the arrays of the model. Each frame turns the owner's frame interval into seconds, reads a
 * channel's peak from the node and then either shows a clip at once or smooths the peak, converts
 * it to decibels and moves both displayed values towards it. Nothing moves until a node has been
 * set.
 */
#include "gui/foundation/HVXMeterLevels.h"

#include "foundation/HVXGlobalInfoInterface.h"
#include "foundation/HVXProcessorInterface.h"
#include "graph/HVXProcessorNodeBase.h"
#include "gui/foundation/HVXComponent.h"

#include <cmath>

namespace
{
constexpr float fullClipTime = 1.0f;
constexpr double fallbackFrameIntervalMs = 1000.0 / 60.0;

float frameSeconds (const HVXComponent* owner)
{
    // Without an owner, processor or global info, the frame counts as 1/60 s, so the ballistics
    // still run.
    auto intervalMs = fallbackFrameIntervalMs;

    if (owner != nullptr)
        if (auto* processor = owner->getProcessorInterface())
            if (auto* globalInfo = processor->getGlobalInfo())
                intervalMs = globalInfo->getFrameIntervalMs();

    return (float) (intervalMs / 1000.0);
}
} // namespace

void HVXMeterLevels::setSources (HVXProcessorNodeBase* levelNode, const juce::String& leftName, const juce::String& rightName)
{
    node = levelNode;
    levelNames[0] = juce::StringArray (leftName);
    levelNames[1] = juce::StringArray (rightName);
}

void HVXMeterLevels::update()
{
    if (node == nullptr)
        return;

    const auto dt = frameSeconds (owner);

    for (size_t channel = 0; channel < 2; ++channel)
        updateChannel (channel, dt);
}

void HVXMeterLevels::resetToFloor()
{
    for (size_t channel = 0; channel < 2; ++channel)
    {
        levelDb[channel] = floorDb;
        peakDb[channel] = floorDb;
        smoothedLevel[channel] = 0.0f;
        clipAlpha[channel] = 0.0f;
        clipTime[channel] = fullClipTime;
    }

    repaintPending = true;
}

void HVXMeterLevels::updateChannel (size_t channel, float dt)
{
    const auto peak = readPeak (channel);

    if (peak >= clipThreshold)
    {
        // A clip skips the ballistics: both values jump to the ceiling and the fade clock
        // restarts, already one frame old.
        clipAlpha[channel] = 1.0f;
        clipTime[channel] = dt;
        levelDb[channel] = ceilingDb;
        peakDb[channel] = ceilingDb;
        repaintPending = true;
        return;
    }

    if (clipTime[channel] < fullClipTime)
    {
        clipAlpha[channel] = juce::jlimit (0.0f, 1.0f, 1.0f - clipTime[channel]);
        clipTime[channel] += dt;
        repaintPending = true;
    }

    // Averaging halves the distance per frame: a peak of 0.5 after silence gives 0.25, about -12
    // dB.
    smoothedLevel[channel] = (peak + smoothedLevel[channel]) * 0.5f;

    auto target = floorDb;

    // The logarithm of zero is minus infinity, so silence keeps the floor as its target.
    if (smoothedLevel[channel] > 0.0f)
        target = juce::jmax (20.0f * std::log10 (smoothedLevel[channel]), floorDb);

    const auto newLevel = juce::jlimit (floorDb, ceilingDb, fall (target, levelDb[channel], levelFallDbPerSecond, dt));
    const auto newPeak = juce::jlimit (floorDb, ceilingDb, fall (target, peakDb[channel], peakFallDbPerSecond, dt));

    if (newLevel != levelDb[channel] || newPeak != peakDb[channel])
    {
        levelDb[channel] = newLevel;
        peakDb[channel] = newPeak;
        repaintPending = true;
    }
}

float HVXMeterLevels::readPeak (size_t channel) const
{
    auto peak = 0.0f;

    for (const auto& name : levelNames[channel])
        peak = juce::jmax (peak, node->getLevel (name)); // a name the node lacks reads 0

    return peak;
}

float HVXMeterLevels::fall (float target, float old, float dbPerSecond, float dt) const noexcept
{
    const auto halfway = (target + old) * 0.5f;

    // Rising goes halfway: from -60 to a target of 0 gives -30.
    if (old <= halfway)
        return halfway;

    // Falling is rate-limited but never passes halfway. At 90 dB/s and 1/60 s, 0 falls to -1.5 for
    // a target of -60, while -59 stops at -59.5 instead of -60.5.
    return juce::jmax (old - dbPerSecond * dt, halfway);
}
