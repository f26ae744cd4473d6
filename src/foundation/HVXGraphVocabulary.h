#pragma once

#include <array>
#include <string_view>

// The internal graph's five nodes and the filter node's eleven parameters, each written once: every
// id, name and index order elsewhere is derived from these tables, so they cannot drift apart.
// Plain constants with no JUCE types, so that any room's header may include them cheaply.

namespace GraphNodeTypes
{
// The nodes' ids in the internal graph.
inline constexpr int audioInputNodeId = 1;
inline constexpr int midiInputNodeId = 2;
inline constexpr int filterNodeId = 3;
inline constexpr int audioOutputNodeId = 4;
inline constexpr int midiOutputNodeId = 5;

struct GraphNodeEntry
{
    int id;
    std::string_view name;
};

// Each node's id with the name that saved connections use for it, in id order.
inline constexpr std::array<GraphNodeEntry, 5> graphNodes { {
    { audioInputNodeId, "AudioInputNode" },
    { midiInputNodeId, "MidiInputNode" },
    { filterNodeId, "HVXVarnelFilterNode_Main" },
    { audioOutputNodeId, "AudioOutputNode" },
    { midiOutputNodeId, "MidiOutputNode" },
} };

inline constexpr int firstNodeId = graphNodes.front().id;
inline constexpr int lastNodeId = graphNodes.back().id;

// The saved name of a node id; empty for an id that is none of the five.
constexpr std::string_view nodeNameOf (int id)
{
    for (const auto& node : graphNodes)
        if (node.id == id)
            return node.name;

    return {};
}

// The filter node's graph name, the first part of each of its parameters' identifiers.
inline constexpr std::string_view filterNodeName = nodeNameOf (filterNodeId);

static_assert ([] {
    for (int i = 0; i < (int) graphNodes.size(); ++i)
        if (graphNodes[(size_t) i].id != firstNodeId + i)
            return false;
    return true;
}(),
               "the node table lists the ids 1 to 5 in order");
} // namespace GraphNodeTypes

namespace FilterNodeParameters
{
// The filter node's parameters by index: the order of the host's parameters, of the node's plain
// values and of its saved parameter children.
enum Index
{
    inputGainIndex = 0,
    outputGainIndex,
    dryWetIndex,
    cutoffIndex,
    resonanceIndex,
    spreadIndex,
    morphIndex,
    ampModIndex,
    lowCrossoverIndex,
    cutoffFollowIndex,
    morphFollowIndex,
    numFilterNodeParameters
};

// Each parameter's short identifier, by index; the host identifier is the filter node's graph
// name, "_" and the short identifier.
inline constexpr std::array<std::string_view, numFilterNodeParameters> shortIds {
    "InputGain",
    "OutputGain",
    "DryWet",
    "Cutoff",
    "NormResonance",
    "Spread",
    "Morph",
    "AmpMod",
    "LowCrossoverFreq",
    "CutoffFollow",
    "MorphFollow",
};
} // namespace FilterNodeParameters
