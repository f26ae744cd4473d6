/*
 * Draws the rings around a knob's body: the range of the shown modulator's connection, the value
 * track, a tick at the set value and the range of a linked control. Each paint first works out the
 * proportion, angles and radii that the later steps read, so those steps depend on paint having
 * set them. Positions are handled as proportions of the knob's range and become angles only when
 * drawn, which also holds them to the sweep. Changes to the highlight or to the shown connection's
 * bypass ask for a repaint.
 */
#include "gui/controls/HVXRotaryModulationRings.h"

#include "foundation/HVXProcessorInterface.h"
#include "gui/controls/HVXParameterKnob.h"
#include "gui/controls/HVXRotaryKnobGeometry.h"
#include "gui/foundation/HVXPalette.h"
#include "params/HVXModulationRouting.h"
#include "params/HVXParameterManagerInterface.h"

namespace geometry = HVXRotaryKnobGeometry;

namespace
{
// Where the modulation manager keeps each pair of range and depth colours.
constexpr int highlightedPair = 0;
constexpr int otherPair = 2;
constexpr int bypassedPair = 4;

constexpr int modulationSourceChannel = 0;
// A proportion of the sweep, not pixels, so a mark is a hundredth of the sweep long.
constexpr float endMarkLength = 0.01f;
const juce::Colour endMarkColour { 0x801e1e1e };
constexpr juce::uint8 linkedRangeAlpha = 0xe6;
} // namespace

HVXRotaryModulationRings::HVXRotaryModulationRings (HVXParameterKnob& owner)
    : HVXKnobLayerBase (owner),
      HVXModulationManager::Listener (owner.processor),
      HVXModulationHighlightState::Listener (owner.processor)
{
    if (auto* manager = owner.processor != nullptr ? owner.processor->getModulationManager() : nullptr)
        manager->addListener (this);
}

HVXRotaryModulationRings::~HVXRotaryModulationRings() = default;

void HVXRotaryModulationRings::setGeometry (const Geometry& settings)
{
    // Only stored here: the radii drawn with are derived from these at the next paint, and no
    // repaint is asked for.
    centre = settings.centre;
    ringWidth = settings.ringWidth;
    gap = settings.gap;
    trackWidth = settings.trackWidth;
    bodyDiameter = settings.bodyDiameter;
    trackRadiusSetting = settings.trackRadius;
}

float HVXRotaryModulationRings::angleOf (float proportionOfRange) const
{
    return geometry::angleOf (knob, proportionOfRange);
}

void HVXRotaryModulationRings::connectionBypassChanged (int parameterIndex, int modulatorIndex)
{
    // Other connections are ignored, since the ring shows just one modulator of one parameter.
    if (parameterIndex == knob.parameterIndex && modulatorIndex == knob.shownModulatorIndex)
        repaint();
}

void HVXRotaryModulationRings::modulationHighlightChanged()
{
    repaint();
}

float HVXRotaryModulationRings::modulatedValue() const
{
    auto* parameters = knob.processor != nullptr ? knob.processor->getParameterManager() : nullptr;
    // Without a parameter manager this falls back to the proportion, so paint must have set that
    // first.
    return parameters != nullptr ? parameters->getModulatedValue (knob.parameterIndex) : proportion;
}

void HVXRotaryModulationRings::paint (juce::Graphics& g)
{
    proportion = geometry::proportionOf (knob);
    valueAngle = angleOf (proportion);
    // An unregistered knob shows no modulation: the track then splits at the set value.
    modulatedAngle = knob.registered ? angleOf (modulatedValue()) : valueAngle;
    // The radius is that of the stroke's middle, so half the ring's width is added to leave the
    // full gap between body and ring.
    modulationRingRadius = ringWidth / 2.0f + bodyDiameter / 2.0f + gap;
    trackRadius = trackRadiusSetting;

    Connection connection {};

    // Painted first, so that the track and tick lie over the range where they meet.
    if (findShownConnection (connection))
        paintModulationRange (g, connection);

    paintTrack (g);
    paintTick (g);
    paintLinkedRange (g);
}

bool HVXRotaryModulationRings::findShownConnection (Connection& connection) const
{
    // These checks and the one on the routing below also guard paintModulationRange, which uses
    // the processor and manager without testing them again.
    if (! knob.registered || knob.parameter == nullptr || knob.container == nullptr || knob.processor == nullptr)
        return false;

    auto* manager = knob.processor->getModulationManager();
    auto* routing = manager != nullptr ? manager->getRouting() : nullptr;
    const auto& definition = knob.parameter->getDefinition();
    const auto modulator = knob.shownModulatorIndex;

    if (routing == nullptr || modulator < 0 || ! definition.modulatable)
        return false;

    // A parameter's modulators take consecutive inputs on its node: with an offset of 8, modulator
    // 3 uses input 11.
    const auto input = definition.modulationIndexOffset + modulator;

    if (! routing->isConnected (HVXModulationManager::modulatorNodeId, modulationSourceChannel, definition.nodeId, input))
        return false;

    connection.parameterIndex = knob.parameterIndex;
    connection.modulatorIndex = modulator;
    connection.amount = manager->getModulationAmount (knob.parameterIndex, modulator);
    connection.depthRange = manager->getDepthModRange (knob.parameterIndex, modulator);
    connection.biPolar = manager->isModulationBiPolar (knob.parameterIndex, modulator);
    connection.bypassed = manager->isModulationBypassed (knob.parameterIndex, modulator);
    connection.depthModulated = routing->isInputChannelConnected (definition.nodeId, input);
    return true;
}

void HVXRotaryModulationRings::paintModulationRange (juce::Graphics& g, const Connection& connection)
{
    auto& manager = *knob.processor->getModulationManager();
    const auto& colours = manager.getModulationColours();
    const auto selected = manager.getHighlightState().getDisplayedModulator();
    const auto p = proportion;
    const auto biPolar = connection.biPolar;
    // A bipolar range reaches the amount to both sides, so its span is doubled. With p = 0.5 and
    // an amount of 0.2 it runs from 0.3 to 0.7, a unipolar one from 0.5 to 0.7.
    const auto a = biPolar ? 2.0f * connection.amount : connection.amount;
    const auto start = biPolar ? p - a / 2.0f : p;
    const auto r = modulationRingRadius;

    // With depth modulation a selection of none counts as highlighted; without it, as other.
    const auto highlighted = selected == connection.modulatorIndex || (connection.depthModulated && selected == -1);
    // Bypass outranks the highlight. The index is that of the range colour, and the depth colour
    // follows it: 2 and 3 for a connection that is not highlighted.
    const auto pair = connection.bypassed ? bypassedPair : (highlighted ? highlightedPair : otherPair);

    g.setColour (colours[(size_t) pair]);
    strokeArc (g, r, ringWidth, angleOf (start), angleOf (start + a), juce::PathStrokeType::butt);

    if (! connection.depthModulated)
        return;

    // The depth range continues outwards from the range's ends. In the example above, a depth of
    // 0.1 adds 0.7 to 0.8, and if bipolar also 0.3 to 0.2.
    const auto d = biPolar ? 2.0f * connection.depthRange : connection.depthRange;
    g.setColour (colours[(size_t) pair + 1]);

    if (biPolar)
    {
        strokeArc (g, r, ringWidth, angleOf (p + a / 2.0f), angleOf (p + a / 2.0f + d / 2.0f), juce::PathStrokeType::butt);
        strokeArc (g, r, ringWidth, angleOf (p - a / 2.0f), angleOf (p - a / 2.0f - d / 2.0f), juce::PathStrokeType::butt);
    }
    else
    {
        strokeArc (g, r, ringWidth, angleOf (p + a), angleOf (p + a + d), juce::PathStrokeType::butt);
    }

    g.setColour (endMarkColour);

    // One mark where the range ends and one where the depth ends, so 0.7 and 0.8 in the example,
    // mirrored at 0.3 and 0.2 if bipolar. They are drawn last to stay visible on the coloured
    // arcs.
    for (auto x : { a, a + d })
    {
        if (biPolar)
        {
            strokeArc (g, r, ringWidth, angleOf (p + x / 2.0f), angleOf (p + x / 2.0f + endMarkLength), juce::PathStrokeType::butt);
            strokeArc (g, r, ringWidth, angleOf (p - x / 2.0f), angleOf (p - x / 2.0f + endMarkLength), juce::PathStrokeType::butt);
        }
        else
        {
            strokeArc (g, r, ringWidth, angleOf (p + x), angleOf (p + x + endMarkLength), juce::PathStrokeType::butt);
        }
    }
}

void HVXRotaryModulationRings::paintTrack (juce::Graphics& g)
{
    const auto sweep = knob.getRotaryParameters();
    // The rest of the track, beyond the modulated value. The part up to that value is stroked
    // after it, so its rounded end lies on top at the join.
    trackPath = geometry::arc (centre, trackRadius, modulatedAngle, sweep.endAngleRadians);

    const juce::PathStrokeType stroke (trackWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded);
    g.setColour (HVXPalette::grey5);
    g.strokePath (trackPath, stroke);
    g.setColour (HVXPalette::grey3);
    g.strokePath (geometry::arc (centre, trackRadius, sweep.startAngleRadians, modulatedAngle), stroke);
}

void HVXRotaryModulationRings::paintTick (juce::Graphics& g)
{
    g.setColour (HVXPalette::grey3);
    // The tick uses the set value's angle, so it stays put while modulation moves the track's
    // split. It reaches from the body's edge to the track's outer edge.
    geometry::strokeRadialLine (g, centre, valueAngle, bodyDiameter / 2.0f, trackRadius + trackWidth / 2.0f, trackWidth,
                                juce::PathStrokeType::butt);
}

void HVXRotaryModulationRings::paintLinkedRange (juce::Graphics& g)
{
    auto* linked = knob.linkedControl;
    auto* parameters = knob.processor != nullptr ? knob.processor->getParameterManager() : nullptr;

    if (linked == nullptr || linked->parameter == nullptr || parameters == nullptr)
        return;

    const auto& range = linked->parameter->getCurrentMapping().normalisableRange;
    // The linked parameter's value in its own units serves as a width in proportions of this
    // knob's range. The limit keeps the input within the 0..1 that the conversion expects.
    const auto w = (float) range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameters->getModulatedValue (linked->parameterIndex)));

    if (w == 0.0f)
        return;

    const auto m = knob.registered ? modulatedValue() : proportion;
    g.setColour (HVXPalette::grey1.withAlpha (linkedRangeAlpha));
    // The width is centred on the modulated value: m = 0.5 and w = 0.2 give 0.4 to 0.6. Near an
    // end it is cut off, so m = 0.95 gives 0.85 to 1.
    strokeArc (g, trackRadius, trackWidth, angleOf (m - w / 2.0f), angleOf (m + w / 2.0f), juce::PathStrokeType::rounded);
}

void HVXRotaryModulationRings::strokeArc (juce::Graphics& g, float radius, float width, float fromAngle, float toAngle,
                                          juce::PathStrokeType::EndCapStyle ends)
{
    g.strokePath (geometry::arc (centre, radius, fromAngle, toAngle),
                  juce::PathStrokeType (width, juce::PathStrokeType::mitered, ends));
}
