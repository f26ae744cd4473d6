/*
 * Draws a stereo level as two slanted bars that fill from the bottom. setSource finds the node and
 * chooses which pair of peak names the levels object reads, then rebuilds the outlines, because
 * their lean depends on the side. From then on the frame callback updates the levels and asks for
 * a repaint only when they report one pending. Painting fills both outlines in grey, then draws
 * the lit part over each through a clip.
 */
#include "gui/editor/HVXEffectPanelMiniMeter.h"

#include "foundation/HVXProcessorInterface.h"
#include "graph/HVXAudioGraphManagerInterface.h"
#include "gui/foundation/HVXPalette.h"

#include <array>

namespace
{
// Each bar's top and bottom edges are this wide; the second bar is the first moved right.
constexpr float barEdge = 3.0f;
constexpr float barOffset = 5.0f;
constexpr float barCornerRadius = 1.0f;

// Corners must be given in walking order around the bar, or its sides would cross.
juce::Path barThrough (std::array<juce::Point<float>, 4> corners)
{
    juce::Path bar;
    bar.startNewSubPath (corners[0]);

    for (size_t i = 1; i < corners.size(); ++i)
        bar.lineTo (corners[i]);

    bar.closeSubPath();
    return bar.createPathWithRoundedCorners (barCornerRadius);
}
} // namespace

HVXEffectPanelMiniMeter::HVXEffectPanelMiniMeter (HVXProcessorInterface* processor)
    : HVXComponent (processor)
{
    levels.floorDb = floorDb;
    levels.ceilingDb = ceilingDb;
    levels.clipThreshold = 1.0f;
    levels.resetToFloor();
    setCallVBlankCallback (true);
}

HVXEffectPanelMiniMeter::~HVXEffectPanelMiniMeter() = default;

void HVXEffectPanelMiniMeter::setSource (int sourceNodeId, bool isOutputMeter)
{
    nodeId = sourceNodeId;
    isOutput = isOutputMeter;

    HVXProcessorNodeBase* node = nullptr;

    if (auto* graph = processorInterface != nullptr ? processorInterface->getAudioGraphManager() : nullptr)
        node = graph->getNode (sourceNodeId);

    if (isOutput)
        levels.setSources (node, "OUTPUT_AMP_LEFT", "OUTPUT_AMP_RIGHT");
    else
        levels.setSources (node, "INPUT_AMP_LEFT", "INPUT_AMP_RIGHT");

    resized();
}

void HVXEffectPanelMiniMeter::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    using P = juce::Point<float>;

    leftBarPath.clear();
    rightBarPath.clear();

    if (isOutput)
    {
        // With a width of 20, the left bar runs from x 12 to 15 at the bottom up to x 0 to 3 at
        // the top.
        leftBarPath = barThrough ({ P (w - barOffset, h), P (barEdge, 0.0f), P (0.0f, 0.0f), P (w - barOffset - barEdge, h) });
        rightBarPath = barThrough ({ P (w, h), P (barOffset + barEdge, 0.0f), P (barOffset, 0.0f), P (w - barEdge, h) });
    }
    else
    {
        leftBarPath = barThrough ({ P (0.0f, h), P (w - barOffset - barEdge, 0.0f), P (w - barOffset, 0.0f), P (barEdge, h) });
        rightBarPath = barThrough ({ P (barOffset, h), P (w - barEdge, 0.0f), P (w, 0.0f), P (barOffset + barEdge, h) });
    }
}

void HVXEffectPanelMiniMeter::paint (juce::Graphics& g)
{
    g.setColour (HVXPalette::grey5);
    g.fillPath (leftBarPath);
    g.fillPath (rightBarPath);

    paintChannel (g, leftBarPath, 0);
    paintChannel (g, rightBarPath, 1);
}

void HVXEffectPanelMiniMeter::paintChannel (juce::Graphics& g, const juce::Path& bar, size_t channel) const
{
    const int w = getWidth();
    const int h = getHeight();
    const float span = levels.ceilingDb - levels.floorDb;
    const float norm = span > 0.0f ? (levels.levelDb[channel] - levels.floorDb) / span : 0.0f;
    // With a height of 40 and a level of -15 dB, norm is 0.75, y is 10 and the lowest 30 pixels
    // are lit. Above the ceiling y turns negative and the amount is capped at the height; at the
    // floor it is 0.
    const int y = juce::roundToInt ((float) h - (float) h * norm);
    const int amount = juce::jmin (h, h - y);

    if (amount <= 0)
        return;

    // Restores the clip on leaving, so the first channel's level does not cut off the second bar.
    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (0, h - amount, w, amount);

    const float clip = levels.clipAlpha[channel];
    // Squaring makes the red fade faster towards the end: a clip alpha of 0.5 gives half red, and
    // from about 0.71 up it is full red.
    g.setColour (HVXPalette::purple2.interpolatedWith (HVXPalette::red1, juce::jmin (1.0f, 2.0f * clip * clip)));
    g.fillPath (bar);
}

void HVXEffectPanelMiniMeter::vBlankCallback()
{
    if (! isShownOnScreen())
    {
        levels.resetToFloor();
        return;
    }

    levels.update();

    if (levels.repaintPending)
    {
        levels.repaintPending = false;
        repaint();
    }
}
