/*
 * Builds the full definition of one filter node parameter on demand, as a new object on each call.
 * The index goes through two switches, one for the parameter's mappings and one for the node
 * property that keeps its current mapping, and the results are joined with the name table and the
 * identifiers from the graph vocabulary. Each mapping builder sets a range first and then makes
 * the text converter from that same range. The name table, both switches and the vocabulary's
 * tables must keep one index order.
 */
#include "params/HVXFilterNodeParameterDefinitions.h"

#include "foundation/HVXSharedVocabulary.h"
#include "params/HVXParameterCustomCurve_Hz.h"
#include "params/HVXTextToValue_Hz.h"
#include "params/HVXTextToValue_NoteNameToMidiNote.h"
#include "params/HVXTextToValue_Percent.h"

#include <array>

namespace
{
using namespace FilterNodeParameters;
using Range = juce::NormalisableRange<double>;

const juce::Identifier decibelType { "Decibel" };
const juce::Identifier percentType { "Percent" };

// Decades of the frequency curve, which the frequency mappings also declare as their fourth value.
constexpr float frequencyCurveDecades = 3.0f;

// The common base of the linear mappings. It sets no converter, so each caller adds the one for
// its unit. The range is held twice, in single precision as declared and in double precision for
// conversion. An interval of 0 means no snapping; in -60..12 dB, 0 dB sits at 60 / 72, about
// 0.833.
HVXParameterMapping linearMapping (const juce::Identifier& type, double start, double end, double interval,
                                   float defaultValue)
{
    HVXParameterMapping mapping;
    mapping.conversionType = type;
    mapping.declaredRange = { (float) start, (float) end, (float) interval, 1.0f };
    mapping.defaultValue = defaultValue;
    mapping.normalisableRange = Range (start, end, interval, 1.0);
    return mapping;
}

HVXParameterMapping decibelMapping (double start, double end, float defaultValue)
{
    auto mapping = linearMapping (decibelType, start, end, 0.0, defaultValue);
    mapping.setConverter (createDecibelConverterFunctor (mapping.normalisableRange));
    return mapping;
}

HVXParameterMapping percentMapping (double start, double end, float defaultValue)
{
    auto mapping = linearMapping (percentType, start, end, 0.0, defaultValue);
    mapping.setConverter (createConverterFunctor<HVXTextToValue_Percent> (mapping.normalisableRange));
    return mapping;
}

// 20..20000 Hz on the exponential curve: f = 20 * 1000^x.
HVXParameterMapping frequencyMapping (float defaultValue)
{
    // The limits lie three decades apart, 20000 / 20 = 10^3, and frequencyCurveDecades must match
    // them. Halfway, at 0.5, the curve gives 20 * 1000^0.5, about 632 Hz.
    constexpr double start = 20.0;
    constexpr double end = 20000.0;

    HVXParameterMapping mapping;
    mapping.conversionType = ConverterTypeIds::hz;
    mapping.declaredRange = { (float) start, (float) end, 0.0f, frequencyCurveDecades };
    mapping.defaultValue = defaultValue;
    mapping.normalisableRange = HVXParameterCustomCurve_Hz (frequencyCurveDecades).createRange (start, end);
    mapping.setConverter (createConverterFunctor<HVXTextToValue_Hz> (mapping.normalisableRange));
    return mapping;
}

// The MIDI notes 0..127 in whole notes, the only stepped mapping.
HVXParameterMapping noteMapping (float defaultValue)
{
    // Snapping to the interval of 1 rounds to the nearest note, so 63.5, the middle of the range,
    // becomes note 64.
    auto mapping = linearMapping (ConverterTypeIds::noteNameToMidiNote, 0.0, 127.0, 1.0, defaultValue);
    mapping.setConverter (createConverterFunctor<HVXTextToValue_NoteNameToMidiNote> (mapping.normalisableRange));
    return mapping;
}

// Each parameter's display name, by index.
constexpr std::array<const char*, HVXFilterNodeParameterDefinitions::numParameters> names {
    "Input",
    "Output",
    "Dry Wet",
    "Cutoff",
    "Resonance",
    "Spread",
    "Morph",
    "Amp Mod",
    "Low Band",
    "Cutoff Mod",
    "Morph Mod",
};

// The mapping property of the parameters whose current mapping the node keeps; none for the others.
juce::Identifier mappingPropertyFor (unsigned int index)
{
    // These cases must be the same indices for which mappingsFor gives two mappings, so change
    // both switches together.
    switch (index)
    {
        case cutoffIndex: return NodePropertyIds::cutoffCurrentMapping;
        case resonanceIndex: return NodePropertyIds::normResonanceCurrentMapping;
        case morphIndex: return NodePropertyIds::morphCurrentMapping;
        default: return {};
    }
}

std::vector<HVXParameterMapping> mappingsFor (unsigned int index)
{
    // A position in a returned list is the mapping index, and entry 0 is the one a parameter
    // starts on. Defaults are plain values in their mapping's own unit: resonance 0.25 sits at
    // 0.25 of 0..1, but at (0.25 + 1) / 2 = 0.625 of -1..1.
    switch (index)
    {
        case inputGainIndex:
        case outputGainIndex: return { decibelMapping (-60.0, 12.0, 0.0f) };
        case dryWetIndex: return { percentMapping (0.0, 1.0, 1.0f) };
        // In mapping-index order: CutoffMapping, then PolarityMapping for resonance and morph.
        case cutoffIndex: return { frequencyMapping (2500.0f), noteMapping (96.0f) };
        case resonanceIndex: return { percentMapping (0.0, 1.0, 0.25f), percentMapping (-1.0, 1.0, 0.25f) };
        case spreadIndex: return { percentMapping (-1.0, 1.0, 0.0f) };
        case morphIndex: return { percentMapping (0.0, 1.0, 0.0f), percentMapping (-1.0, 1.0, 0.0f) };
        case ampModIndex: return { percentMapping (0.0, 1.0, 0.0f) };
        case lowCrossoverIndex: return { frequencyMapping (160.0f) };
        case cutoffFollowIndex:
        case morphFollowIndex: return { percentMapping (-2.0, 2.0, 0.0f) };
        default: return {};
    }
}
} // namespace

HVXParameterSpec HVXFilterNodeParameterDefinitions::getParameterSpec (unsigned int index)
{
    HVXParameterSpec spec;

    // This has to come first, because the name table is read below without a bounds check.
    if (index >= (unsigned int) numParameters)
        return spec;

    spec.name = names[index];
    spec.hostVisibleName = spec.name;
    // The length goes with the pointer, so the text needs no terminating zero.
    spec.shortId = juce::String (FilterNodeParameters::shortIds[index].data(), FilterNodeParameters::shortIds[index].size());
    spec.parameterId = FilterNodeParameterIds[(int) index];
    spec.nodeId = nodeId;
    spec.parameterIndex = (int) index;
    spec.versionHint = 1;
    spec.modulatable = true;
    // The modulation manager adds this offset to a modulator index to get the node's input
    // channel, so modulator 3 uses channel 2.
    spec.modulationIndexOffset = -1;
    spec.initialMappingIndex = 0;
    spec.mappingPropertyName = mappingPropertyFor (index);
    // Derived from the name, so the flag and the name cannot disagree.
    spec.hasMappingProperty = spec.mappingPropertyName.isValid();
    spec.mappings = mappingsFor (index);
    return spec;
}
