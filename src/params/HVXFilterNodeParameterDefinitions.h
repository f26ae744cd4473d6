#pragma once

#include "foundation/HVXGraphVocabulary.h"
#include "params/HVXParameterSpec.h"

// The definitions of the filter node's eleven host parameters: the single source of their names,
// ranges, defaults and text conversions; their order and identifiers come from the graph vocabulary
// (FilterNodeParameters). The definition index is the host parameter index and the parameter's
// index within the filter node (graph node 3).
//
//  index  short id            name          mappings
//   0     InputGain           Input         -60..12 dB, default 0
//   1     OutputGain          Output        -60..12 dB, default 0
//   2     DryWet              Dry Wet       0..1 (0..100 %), default 1
//   3     Cutoff              Cutoff        20..20000 Hz on the frequency curve, default 2500;
//                                           MIDI notes 0..127 in whole notes, default 96
//   4     NormResonance       Resonance     0..1, default 0.25; -1..1, default 0.25
//   5     Spread              Spread        -1..1, default 0
//   6     Morph               Morph         0..1, default 0; -1..1, default 0
//   7     AmpMod              Amp Mod       0..1, default 0
//   8     LowCrossoverFreq    Low Band      20..20000 Hz on the frequency curve, default 160
//   9     CutoffFollow        Cutoff Mod    -2..2 (-200..200 %), default 0
//  10     MorphFollow         Morph Mod     -2..2 (-200..200 %), default 0
//
// The three parameters with two mappings keep their current mapping in a node property
// ("CutoffCurrentMapping", "NormResonanceCurrentMapping", "MorphCurrentMapping").
class HVXFilterNodeParameterDefinitions
{
public:
    static constexpr int numParameters = FilterNodeParameters::numFilterNodeParameters;

    // The filter node's id in the internal graph and its graph name, the first part of every
    // parameter identifier.
    static constexpr int nodeId = GraphNodeTypes::filterNodeId;
    static inline const juce::String nodeGraphName { GraphNodeTypes::filterNodeName.data(),
                                                     GraphNodeTypes::filterNodeName.size() };

    // The mappings of the parameters that have two, by mapping index: the cutoff in Hz or as a MIDI
    // note, resonance and morph from 0 or from -1.
    enum CutoffMapping
    {
        cutoffHzMapping = 0,
        cutoffNoteMapping = 1
    };
    enum PolarityMapping
    {
        unipolarMapping = 0,
        bipolarMapping = 1
    };

    // The definition of parameter `index`; any index from numParameters on gives the empty
    // definition. The index is unsigned, so a negative index converted to it does the same.
    static HVXParameterSpec getParameterSpec (unsigned int index);

private:
    HVXFilterNodeParameterDefinitions() = delete;
};
