/*
 * Shows two levels as bars, driven by vBlankCallback. While the meter is on screen, a frame binds
 * it to the parameter's node if that is still to do, updates the levels and asks for a repaint if
 * one is pending; paint then reads the same levels and maps them through filledBar. The bars are
 * in this component's own coordinates.
 */
#include "gui/controls/HVXSliderMeter.h"

#include "foundation/HVXProcessorInterface.h"
#include "graph/HVXAudioGraphManagerInterface.h"
#include "gui/controls/HVXParameterKnob.h"
#include "gui/controls/HVXSliderLayerBase.h"
#include "gui/foundation/HVXPalette.h"

namespace
{
constexpr juce::uint8 peakAlpha = 0x99;
constexpr float clipStrip = 2.0f;
} // namespace

HVXSliderMeter::HVXSliderMeter (HVXProcessorInterface* processorToUse, HVXSliderLayerBase& trackLayer,
                                juce::Rectangle<float> left, juce::Rectangle<float> right)
    : HVXComponent (processorToUse),
      leftBar (left),
      rightBar (right),
      track (trackLayer)
{
    levels.resetToFloor();
    // Mouse events pass through to whatever lies beneath.
    setInterceptsMouseClicks (false, false);
    setCallVBlankCallback (true);
}

HVXSliderMeter::~HVXSliderMeter() = default;

void HVXSliderMeter::resized()
{
    horizontal = getHeight() < getWidth();
}

// With a floor of -72 and a ceiling of 0, a level of -18 dB gives 0.75. Horizontal bars grow from
// their left edge, vertical ones upward from their bottom edge.
juce::Rectangle<float> HVXSliderMeter::filledBar (juce::Rectangle<float> bar, float levelDb) const
{
    const auto fraction = (levelDb - levels.floorDb) / (levels.ceilingDb - levels.floorDb);

    if (horizontal)
        return { bar.getX(), bar.getY(), std::max (fraction * bar.getWidth(), 0.0f), bar.getHeight() };

    return { bar.getX(), bar.getY() + bar.getHeight() * (1.0f - fraction), bar.getWidth(), fraction * bar.getHeight() };
}

void HVXSliderMeter::paint (juce::Graphics& g)
{
    const std::array<juce::Rectangle<float>, 2> bars { leftBar, rightBar };

    // Peaks go down first and the level bars over them, so just the stretch between level and peak
    // keeps the paler tint.
    if (levels.peakDb[0] > levels.levelDb[0] || levels.peakDb[1] > levels.levelDb[1])
    {
        g.setColour (HVXPalette::purple2.withAlpha (peakAlpha));

        for (size_t channel = 0; channel < 2; ++channel)
            g.fillRect (filledBar (bars[channel], levels.peakDb[channel]));
    }

    g.setColour (HVXPalette::purple2);

    for (size_t channel = 0; channel < 2; ++channel)
        g.fillRect (filledBar (bars[channel], levels.levelDb[channel]));

    for (size_t channel = 0; channel < 2; ++channel)
    {
        const auto clip = levels.clipAlpha[channel];

        if (clip <= 0.0f)
            continue;

        // Holding the result at 255 keeps the cast to eight bits from wrapping; 0.4 gives 102.
        const auto alpha = clip >= 1.0f ? 255 : juce::roundToInt (clip * 255.0f);
        g.setColour (HVXPalette::red1.withAlpha ((juce::uint8) alpha));
        const auto& bar = bars[channel];
        // The strip sits at the bar's loud end: right when horizontal, top when vertical.
        g.fillRect (horizontal ? juce::Rectangle<float> (bar.getRight() - clipStrip, bar.getY(), clipStrip, bar.getHeight())
                               : juce::Rectangle<float> (bar.getX(), bar.getY(), bar.getWidth(), clipStrip));
    }
}

void HVXSliderMeter::bindToNode()
{
    auto* parameter = track.getKnob().parameter;
    auto* graph = processorInterface != nullptr ? processorInterface->getAudioGraphManager() : nullptr;

    if (parameter == nullptr)
        return;

    // Set once a parameter exists; until then the early return above leaves it false and the next
    // visible frame tries again.
    bound = true;

    if (graph != nullptr)
        levels.setSources (graph->getNode (parameter->getDefinition().nodeId), leftLevelName, rightLevelName);

    const auto& range = parameter->getCurrentMapping().normalisableRange;
    const auto candidate = (float) range.start - (float) range.end;

    if (levels.floorDb != candidate || levels.ceilingDb != 0.0f)
    {
        levels.floorDb = candidate;
        levels.ceilingDb = 0.0f;

        if (candidate > 0.0f)
            levels.floorDb = 0.0f;

        // Levels and peaks start at the floor just chosen, so the bars begin empty on the new
        // scale.
        const auto start = candidate > 0.0f ? 0.0f : candidate;
        levels.levelDb = { start, start };
        levels.peakDb = { start, start };
        levels.clipThreshold = 1.0f;
        levels.clipTime = { 1.0f, 1.0f };
        levels.smoothedLevel = { 0.0f, 0.0f };
        levels.clipAlpha = { 0.0f, 0.0f };
        levels.repaintPending = true;
    }
}

void HVXSliderMeter::vBlankCallback()
{
    if (! isShownOnScreen())
    {
        levels.resetToFloor();
        return;
    }

    if (! bound)
        bindToNode();

    levels.update();

    if (levels.repaintPending)
    {
        repaint();
        levels.repaintPending = false;
    }
}
