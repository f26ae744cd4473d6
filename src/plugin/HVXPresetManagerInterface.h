#pragma once

#include "plugin/HVXPresetTreeKeys.h"

#include <juce_core/juce_core.h>

#include <map>

class HVXPresetActions;
class HVXSubPresetActions;
class HVXProcessorInterface;

// The preset manager as the rest of the plug-in reaches it, through
// HVXProcessorInterface::getPresetManager: it hands out the preset and sub-preset operations and the
// records the processor keeps about presets. Every accessor returns a pointer to one object the
// manager owns, valid for the manager's whole life and never null.
class HVXPresetManagerInterface
{
public:
    // The preset last loaded. It changes only inside HVXPresetActions::loadPresetState: the load
    // fills it before it replaces the state, with `version` set to the version of the tree being
    // loaded, and sets `version` back to the program version once the state is in place.
    struct LoadedPresetInfo
    {
        HVXProcessorInterface* processor = nullptr; // not owned
        juce::String path;                          // full path of the preset file
        juce::String name { "Default" };
        juce::String uid { "NA" }; // the preset's "UUID"
        juce::String pack;         // the pack the preset came from
        juce::String version { PresetProductInfo::programVersion };
        bool isLoaded = false; // whether any preset tree was loaded
    };

    // The user's favourite preset files, as the processor reads them from its "Favorites" file.
    struct Favourites
    {
        HVXProcessorInterface* processor = nullptr;
        juce::Array<juce::File> files;
    };

    // Orders preset files by their full paths with case ignored, as the tag index keeps them.
    struct PathOrder
    {
        bool operator() (const juce::File& a, const juce::File& b) const
        {
            return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0;
        }
    };

    // The upper-case tags of every preset file of the pack folders, by file.
    struct TagIndex
    {
        HVXProcessorInterface* processor = nullptr;
        std::map<juce::File, juce::StringArray, PathOrder> tags;
    };

    virtual ~HVXPresetManagerInterface() = default;

    virtual HVXPresetActions* getPresetActions() = 0;
    virtual TagIndex* getPresetTagIndex() = 0;
    virtual Favourites* getFavourites() = 0;
    virtual HVXSubPresetActions* getSubPresetActions() = 0;
    virtual LoadedPresetInfo* getLoadedPresetInfo() = 0;

protected:
    HVXPresetManagerInterface() = default;
};
