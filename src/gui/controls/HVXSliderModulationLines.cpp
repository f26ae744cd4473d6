/*
 * Paints a linear slider's value fill and the range of the modulator its knob is showing. paint
 * stores the knob's proportion, takes one reading of the connection and passes it to the helpers,
 * which place their bars from that stored proportion, so paint has to set it first. The drawing
 * helpers hand back the shape they drew in the outline path, which paint may then stroke.
 */
#include "gui/controls/HVXSliderModulationLines.h"

#include "foundation/HVXProcessorInterface.h"
#include "gui/controls/HVXParameterKnob.h"
#include "gui/foundation/HVXPalette.h"
#include "params/HVXModulationHighlightState.h"
#include "params/HVXModulationManager.h"
#include "params/HVXModulationRouting.h"

#include <cmath>

namespace
{
// Start of a colour pair: the entry there is the first colour and the next one the second, so the
// table needs six entries.
constexpr int highlightedPair = 0;
constexpr int otherPair = 2;
constexpr int bypassedPair = 4;

juce::Path roundedOver (juce::Rectangle<float> area, float corner)
{
    return HVXSliderLayerBase::roundedRectangle (area, corner);
}
} // namespace

HVXSliderModulationLines::ModulationReading HVXSliderModulationLines::readModulation() const
{
    ModulationReading reading;
    const auto modulator = knob.shownModulatorIndex;
    auto* parameter = knob.parameter;
    auto* manager = processorInterface != nullptr ? processorInterface->getModulationManager() : nullptr;

    // The first failed check returns the reading as constructed, without connected being set. The
    // null tests come before the uses of those pointers, so their order matters.
    if (modulator < 0 || parameter == nullptr || manager == nullptr || manager->getRouting() == nullptr
        || ! parameter->getDefinition().modulatable)
        return reading;

    const auto& definition = parameter->getDefinition();
    // The parameter's modulation inputs start at its own offset: offset 16 and modulator 3 give
    // channel 19.
    const auto channel = definition.modulationIndexOffset + modulator;

    if (! manager->getRouting()->isConnected (HVXModulationManager::modulatorNodeId, 0, definition.nodeId, channel))
        return reading;

    const auto index = knob.parameterIndex;
    reading.connected = true;
    reading.bypassed = manager->isModulationBypassed (index, modulator);
    reading.bipolar = manager->isModulationBiPolar (index, modulator);
    reading.amount = manager->getModulationAmount (index, modulator);
    reading.depthRange = manager->getDepthModRange (index, modulator);

    const auto& highlight = manager->getHighlightState();
    // A negative index means that no modulator is highlighted, and the selected one takes its
    // place.
    const auto highlighted = highlight.getHighlightedModulator() >= 0 ? highlight.getHighlightedModulator()
                                                                      : highlight.getSelectedModulator();
    const auto pair = reading.bypassed ? bypassedPair : (highlighted == modulator ? highlightedPair : otherPair);
    const auto& colours = manager->getModulationColours();
    reading.firstColour = colours[(size_t) pair];
    reading.secondColour = colours[(size_t) pair + 1];
    return reading;
}

// A horizontal fill grows from the left and a vertical one from the bottom: f 0.3 on a track at y
// 0, height 100, gives y 70 and height 30.
juce::Rectangle<float> HVXSliderModulationLines::valueFillArea (float f) const
{
    const auto& t = trackArea;
    return vertical ? juce::Rectangle<float> (t.getX(), t.getY() + t.getHeight() - f * t.getHeight(), t.getWidth(), f * t.getHeight())
                    : juce::Rectangle<float> (t.getX(), t.getY(), f * t.getWidth(), t.getHeight());
}

void HVXSliderModulationLines::paint (juce::Graphics& g)
{
    lastProportion = getProportion();

    if (knob.parameter == nullptr)
        return;

    const auto& t = trackArea;
    // The fill follows the parameter's value, while the modulation bars start from the knob's
    // proportion.
    const auto fill = valueFillArea (knob.parameter->getValue());

    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (roundedOver ({ t.getX() - 0.5f, t.getY() - 0.5f, juce::jmax (t.getWidth() + 1.0f, 0.0f),
                                           juce::jmax (t.getHeight() + 1.0f, 0.0f) },
                                         trackCornerRadius));
        g.setColour (fillColour);

        if (roundedFill)
            fillIfVisible (g, roundedOver (fill, trackCornerRadius));
        else if (! fill.isEmpty())
            g.fillRect (fill);
    }

    const auto reading = readModulation();

    if (! reading.connected)
        return;

    juce::Path outline;

    if (reading.depthModulated)
        drawDepthDisplay (g, reading, outline);
    else
        drawAmountBar (g, reading, reading.firstColour, outline);

    if (! clipToFullSpan)
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (roundedTrack (trackCornerRadius));
        g.setColour (HVXPalette::grey9);
        g.strokePath (outline, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved));
    }
}

// Pushes a graphics state and leaves it there, so each call needs a restoreState after drawing.
// Full span limits the clip along the travel but opens it across the layer, which lets bars beside
// the track show; otherwise they are cut to the rounded track.
void HVXSliderModulationLines::clipToModulationArea (juce::Graphics& g) const
{
    g.saveState();

    if (clipToFullSpan)
        g.reduceClipRegion ((vertical ? juce::Rectangle<float> (trackArea.getX(), trackArea.getY(), (float) getWidth(), trackArea.getHeight())
                                      : juce::Rectangle<float> (trackArea.getX(), 0.0f, trackArea.getWidth(), (float) getHeight()))
                                .getSmallestIntegerContainer());
    else
        g.reduceClipRegion (roundedTrack (trackCornerRadius));
}

// With a track at y 20, height 10, thickness 4 and gap 2, a centred line starts at 23 and one
// above the track at 14.
float HVXSliderModulationLines::barY() const
{
    return centredLine ? trackArea.getY() + trackArea.getHeight() / 2.0f - lineThickness / 2.0f
                       : trackArea.getY() - lineThickness - barGap;
}

// Spans from the value to the value plus the amount, or by the amount to both sides when bipolar.
// On a track at x 0, width 200, with proportion 0.5, amount -0.25 gives x 50 to 100 and a bipolar
// 0.25 gives 50 to 150. A bypassed or depth-modulated reading gives a bar without length.
juce::Rectangle<float> HVXSliderModulationLines::amountBarArea (const ModulationReading& reading) const
{
    const auto& t = trackArea;
    const auto p = lastProportion;
    auto m = (reading.bypassed || reading.depthModulated) ? 0.0f : reading.amount;

    if (reading.bipolar)
        m *= 2.0f;

    if (! vertical)
    {
        auto x = p * t.getWidth() + t.getX();
        const auto width = std::abs (t.getWidth() * m);

        if (reading.bipolar)
            x -= width / 2.0f;
        else if (m < 0.0f)
            x -= width;

        return { x, barY(), width, lineThickness };
    }

    auto y = t.getY() + t.getHeight() - t.getHeight() * p;
    const auto height = std::abs (m * t.getHeight());

    if (reading.bipolar)
        y -= height / 2.0f;
    else if (m >= 0.0f)
        y -= height;

    return { t.getX() + t.getWidth() + barGap, y, lineThickness, height };
}

void HVXSliderModulationLines::drawAmountBar (juce::Graphics& g, const ModulationReading& reading, juce::Colour colour,
                                              juce::Path& outline) const
{
    const auto bar = amountBarArea (reading);
    clipToModulationArea (g);

    // An empty path receives the bar's own shape; a filled one is kept and serves as the clip.
    if (outline.isEmpty())
        outline = roundedOver (bar, lineCornerRadius);

    g.reduceClipRegion (outline);
    g.setColour (colour);
    g.fillRect (bar);
    g.restoreState();
}

// Shows how far the amount's end can travel. With x 0, width 100, proportion 0.5, amount 0.2 and
// depth 0.1, the depth bar covers 70 to 80. Unipolar, the outline runs from the value at 50 to 80;
// bipolar, a mirror bar at 20 to 30 stretches it from 20 to 80.
void HVXSliderModulationLines::drawDepthDisplay (juce::Graphics& g, const ModulationReading& reading, juce::Path& outline) const
{
    const auto& t = trackArea;
    const auto p = lastProportion;
    const auto a = reading.amount;
    const auto d = reading.depthRange;
    const auto s = a + p;
    const auto valueX = p * t.getWidth() + t.getX();
    const auto valueY = t.getY() + t.getHeight() - p * t.getHeight();

    clipToModulationArea (g);

    juce::Rectangle<float> depthBar;
    juce::Path ticks;

    auto addEnds = [&] (juce::Rectangle<float> bar) {
        if (vertical)
        {
            ticks.addLineSegment ({ bar.getX(), bar.getY(), bar.getRight(), bar.getY() }, 0.0f);
            ticks.addLineSegment ({ bar.getX(), bar.getBottom(), bar.getRight(), bar.getBottom() }, 0.0f);
        }
        else
        {
            ticks.addLineSegment ({ bar.getX(), bar.getY(), bar.getX(), bar.getBottom() }, 0.0f);
            ticks.addLineSegment ({ bar.getRight(), bar.getY(), bar.getRight(), bar.getBottom() }, 0.0f);
        }
    };

    if (! vertical)
    {
        depthBar = { s * t.getWidth() + t.getX(), barY(), std::abs (t.getWidth() * d), lineThickness };

        // Widths are absolute, so a negative depth shifts the bar back by its own length to end at
        // s.
        if (d < 0.0f)
            depthBar.translate (-depthBar.getWidth(), 0.0f);
    }
    else
    {
        depthBar = { t.getX() + t.getWidth() + barGap, t.getY() + t.getHeight() - s * t.getHeight(), lineThickness,
                     std::abs (t.getHeight() * d) };

        if (d >= 0.0f)
            depthBar.translate (0.0f, -depthBar.getHeight());
    }

    addEnds (depthBar);

    if (reading.bipolar)
    {
        const auto mirrorAt = p - a;
        juce::Rectangle<float> mirror;

        if (! vertical)
        {
            mirror = { mirrorAt * t.getWidth() + t.getX(), barY(), std::abs (t.getWidth() * d), lineThickness };

            // The mirrored depth runs the other way, so the sign test is reversed.
            if (d >= 0.0f)
                mirror.translate (-mirror.getWidth(), 0.0f);
        }
        else
        {
            mirror = { t.getX() + t.getWidth() + barGap, t.getY() + t.getHeight() - mirrorAt * t.getHeight(), lineThickness,
                       std::abs (t.getHeight() * d) };

            if (d < 0.0f)
                mirror.translate (0.0f, -mirror.getHeight());
        }

        addEnds (mirror);
        outline = roundedOver (depthBar.getUnion (mirror), lineCornerRadius);
    }
    else if (! vertical)
    {
        const auto left = juce::jmin (depthBar.getX(), valueX);
        const auto right = juce::jmax (depthBar.getRight(), valueX);
        outline = roundedOver ({ left, barY(), right - left, lineThickness }, lineCornerRadius);
    }
    else
    {
        const auto top = juce::jmin (depthBar.getY(), valueY);
        const auto bottom = juce::jmax (depthBar.getBottom(), valueY);
        outline = roundedOver ({ t.getX() + t.getWidth() + barGap, top, lineThickness, bottom - top }, lineCornerRadius);
    }

    g.setColour (reading.secondColour);
    fillIfVisible (g, outline);
    g.restoreState();

    drawAmountBar (g, reading, reading.firstColour, outline);

    // Drawn last to lie on top, and clipped to the outline so that the marks do not stick out at
    // its rounded corners.
    if (! ticks.isEmpty())
    {
        clipToModulationArea (g);
        g.reduceClipRegion (outline);
        g.setColour (juce::Colour (tickColour));
        g.strokePath (ticks, juce::PathStrokeType (1.0f));
        g.restoreState();
    }
}
