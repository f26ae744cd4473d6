#pragma once

#include "params/HVXParameterMapping.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

// The definition a host parameter is built from: its names and identifiers, the node that owns it,
// how it is modulated and the ordered list of its value mappings. Each parameter keeps its own
// copy. A default-constructed definition is the empty definition.
struct HVXParameterSpec
{
    juce::String name;
    juce::String hostVisibleName;
    juce::String parameterId;
    int nodeId = 0;
    int parameterIndex = 0;
    juce::String shortId;
    int versionHint = 0;
    bool modulatable = false;
    int modulationIndexOffset = -1;

    // Prefixes of the five kinds of modulation property (amount, bypass, bipolar, remap skew,
    // depth range).
    std::array<juce::String, 5> modulationPropertyPrefixes;

    int initialMappingIndex = 0;
    bool hasMappingProperty = false;
    juce::Identifier mappingPropertyName;
    std::vector<HVXParameterMapping> mappings;

    // Modulation property names built from the prefixes, one record per modulator index.
    std::vector<std::array<juce::String, 5>> modulationNameCache;

    // The kinds of modulation property, in prefix order; any other kind counts as the amount.
    enum ModulationPropertyKind
    {
        modAmount = 0,
        modBypass = 1,
        modBiPolar = 2,
        modRemapSkew = 3,
        modDepthRange = 4
    };

    // The node-state property that holds one setting of the connection from modulator
    // `modulatorIndex` to this parameter: the cached name when the cache holds a non-empty one for
    // the modulator, else the kind's prefix followed by the index in decimal. A null identifier when
    // that prefix is empty: the bare number it would leave is no valid XML attribute name, so a
    // state or preset holding such a property could never be read back. Callers read and write no
    // property then.
    juce::Identifier getModulationPropertyName (int kind, int modulatorIndex) const;
};
