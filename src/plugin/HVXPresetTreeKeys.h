#pragma once

#include "foundation/HVXSharedVocabulary.h"

#include <juce_core/juce_core.h>

// The names and fixed values of the preset tree: the tree a preset file holds as XML, the plug-in
// state chunk carries, and a sub-preset file holds for one node. Readers find children by type, the
// first child of a type counting.
namespace PresetTreeKeys
{
// The child that says which program wrote the tree, and its properties.
inline const juce::Identifier meta { "Meta" };
inline const juce::Identifier version { "VERSION" };
inline const juce::Identifier productId { "PRODUCT_ID" };
inline const juce::Identifier uuid { "UUID" };
inline const juce::Identifier tags { "TAGS" };

// The sound-relevant state: its sections are named by StateSectionNames (shared vocabulary).
inline const juce::Identifier appState { "App_State" };

// A sub-preset file holds one node's properties and its parameters under these two children.
inline const juce::Identifier nodeProperties { "Node_Properties" };
inline const juce::Identifier parameters { "Parameters" };
} // namespace PresetTreeKeys

// Who wrote a tree: the program version and the product slug stamped into every "Meta" this
// program writes.
namespace PresetProductInfo
{
inline const juce::String programVersion { JucePlugin_VersionString };
inline const juce::String productSlug { BuildInfo::productSlug };
inline const juce::String productName { JucePlugin_Name };

// A tree without a readable version counts as written by this.
inline const juce::String missingVersion { "0.0.0" };
} // namespace PresetProductInfo

// The indexes of the "App_State" sections in StateSectionNames, which the load and write
// operations switch on.
namespace StateSectionIndex
{
inline constexpr int nodeProperties = 0;
inline constexpr int processorGroupStates = 1;
inline constexpr int processorGroupBankStates = 2;
inline constexpr int parameters = 3;
inline constexpr int globalProperties = 4;
inline constexpr int connections = 5;
inline constexpr int count = 6;
} // namespace StateSectionIndex
