#include "params/HVXFilterNodeParameterDefinitions.h"

#include "foundation/HVXSharedVocabulary.h"
#include "params/HVXParameterCustomCurve_Hz.h"
#include "params/HVXTextToValue_Hz.h"
#include "params/HVXTextToValue_NoteNameToMidiNote.h"
#include "params/HVXTextToValue_Percent.h"

#include <array>

namespace
{
using Range = juce::NormalisableRange<double>;

const juce::Identifier decibelType { "Decibel" };
const juce::Identifier percentType { "Percent" };

// Decades of the frequency curve, which the frequency mappings also declare as their fourth value.
constexpr float frequencyCurveDecades = 3.0f;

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
    auto mapping = linearMapping (ConverterTypeIds::noteNameToMidiNote, 0.0, 127.0, 1.0, defaultValue);
    mapping.setConverter (createConverterFunctor<HVXTextToValue_NoteNameToMidiNote> (mapping.normalisableRange));
    return mapping;
}

struct Names
{
    const char* shortId;
    const char* name;
};

constexpr std::array<Names, HVXFilterNodeParameterDefinitions::numParameters> names { {
    { "InputGain", "Input" },
    { "OutputGain", "Output" },
    { "DryWet", "Dry Wet" },
    { "Cutoff", "Cutoff" },
    { "NormResonance", "Resonance" },
    { "Spread", "Spread" },
    { "Morph", "Morph" },
    { "AmpMod", "Amp Mod" },
    { "LowCrossoverFreq", "Low Band" },
    { "CutoffFollow", "Cutoff Mod" },
    { "MorphFollow", "Morph Mod" },
} };

// The mapping property of the parameters whose current mapping the node keeps; none for the others.
juce::Identifier mappingPropertyFor (unsigned int index)
{
    switch (index)
    {
        case 3: return NodePropertyIds::cutoffCurrentMapping;
        case 4: return NodePropertyIds::normResonanceCurrentMapping;
        case 6: return NodePropertyIds::morphCurrentMapping;
        default: return {};
    }
}

std::vector<HVXParameterMapping> mappingsFor (unsigned int index)
{
    switch (index)
    {
        case 0:
        case 1: return { decibelMapping (-60.0, 12.0, 0.0f) };
        case 2: return { percentMapping (0.0, 1.0, 1.0f) };
        case 3: return { frequencyMapping (2500.0f), noteMapping (96.0f) };
        case 4: return { percentMapping (0.0, 1.0, 0.25f), percentMapping (-1.0, 1.0, 0.25f) };
        case 5: return { percentMapping (-1.0, 1.0, 0.0f) };
        case 6: return { percentMapping (0.0, 1.0, 0.0f), percentMapping (-1.0, 1.0, 0.0f) };
        case 7: return { percentMapping (0.0, 1.0, 0.0f) };
        case 8: return { frequencyMapping (160.0f) };
        case 9:
        case 10: return { percentMapping (-2.0, 2.0, 0.0f) };
        default: return {};
    }
}
} // namespace

HVXParameterSpec HVXFilterNodeParameterDefinitions::getParameterSpec (unsigned int index)
{
    HVXParameterSpec spec;

    if (index >= (unsigned int) numParameters)
        return spec;

    spec.name = names[index].name;
    spec.hostVisibleName = spec.name;
    spec.shortId = names[index].shortId;
    spec.parameterId = nodeGraphName + "_" + spec.shortId;
    spec.nodeId = nodeId;
    spec.parameterIndex = (int) index;
    spec.versionHint = 1;
    spec.modulatable = true;
    spec.modulationIndexOffset = -1;
    spec.initialMappingIndex = 0;
    spec.mappingPropertyName = mappingPropertyFor (index);
    spec.hasMappingProperty = spec.mappingPropertyName.isValid();
    spec.mappings = mappingsFor (index);
    return spec;
}
