#pragma once

#include "plugin/HVXPresetTreeKeys.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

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

    // The upper-case tags of every preset file of the pack folders, by file. A worker builds it
    // after the processor is created (HVXPresetTagIndexJob), so that a host creating the plug-in
    // never waits on the preset library; until it is published the index is empty and not ready,
    // and "PRESET_TAG_INDEX_READY" is posted on the bus once it is. Any thread.
    struct TagIndex
    {
        using Map = std::map<juce::File, juce::StringArray, PathOrder>;

        HVXProcessorInterface* processor = nullptr;

        bool isReady() const
        {
            const std::lock_guard<std::mutex> guard (lock);
            return ready;
        }

        // The tags of one preset file: none while the index is not ready or the file is not in it.
        juce::StringArray getTags (const juce::File& presetFile) const
        {
            const std::lock_guard<std::mutex> guard (lock);
            const auto found = tags.find (presetFile);
            return found != tags.end() ? found->second : juce::StringArray();
        }

        // A copy of the whole index: empty while it is not ready.
        Map getSnapshot() const
        {
            const std::lock_guard<std::mutex> guard (lock);
            return tags;
        }

        // Replaces the index and makes it ready.
        void publish (Map built)
        {
            {
                const std::lock_guard<std::mutex> guard (lock);
                tags = std::move (built);
                ready = true;
            }

            readyChanged.notify_all();
        }

        // Waits until the index is ready or the time is up; answers whether it is ready. For
        // callers that cannot go on without it (tests); the plug-in itself never waits.
        bool waitUntilReady (int timeoutMs) const
        {
            std::unique_lock<std::mutex> guard (lock);
            return readyChanged.wait_for (guard, std::chrono::milliseconds (timeoutMs), [this] { return ready; });
        }

    private:
        mutable std::mutex lock;
        mutable std::condition_variable readyChanged;
        Map tags;
        bool ready = false;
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
