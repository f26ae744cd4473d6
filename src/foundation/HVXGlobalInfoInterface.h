#pragma once

#include "foundation/HVXSharedVocabulary.h"

#include <juce_data_structures/juce_data_structures.h>

// Keys of the global settings tree besides the three that the shared vocabulary holds. Each key's
// type, start-up value and readers are described with HVXGlobalInfo.
namespace GlobalSettingsKeys
{
inline const juce::Identifier globalInfoType { "GLOBAL_INFO" };                   // type of the settings tree
inline const juce::Identifier tooltipState { "TOOLTIP_STATE" };                   // bool, read as false
inline const juce::Identifier frameRateIndex { "FRAME_RATE_INDEX" };              // int 0..2: 15, 30, 60 fps
inline const juce::Identifier crashLog { "CRASH_LOG" };                           // bool, read as false
inline const juce::Identifier enableOpenGl { "ENABLE_OPEN_GL" };                  // bool, read as false
inline const juce::Identifier editorScaleFactor { "EDITOR_SCALE_FACTOR" };        // double
inline const juce::Identifier logLevel { "LOG_LEVEL" };                           // int 0..5, read as 2
inline const juce::Identifier pointToStaging { "POINT_TO_STAGING" };              // bool, read as false
inline const juce::Identifier devFeaturesMode { "DEV_FEATURES_MODE" };            // bool, set only by editing the file
inline const juce::Identifier devFeaturesValueTree { "DEV_FEATURES_VALUE_TREE" }; // child: one bool per feature
inline const juce::Identifier nodeStartReset { "NODE_START_RESET" };              // bool, read as false
inline const juce::Identifier nodeStopReset { "NODE_STOP_RESET" };                // bool, read as true
inline const juce::Identifier lastKnownVersion { "LAST_KNOWN_VERSION" };          // string, read as "0.0.0"
inline const juce::Identifier lastForcedVersion { "LAST_FORCED_VERSION" };        // string, read as "0.0.0"
inline const juce::Identifier lastIgnoredVersion { "LAST_IGNORED_VERSION" };      // string, read as "0.0.0"
} // namespace GlobalSettingsKeys

// The machine-wide user settings of the plug-in, shared by every instance through one file.
// Reached through HVXProcessorInterface::getGlobalInfo. Its operations may be called on any thread;
// the tree itself and its listeners belong to the message thread.
class HVXGlobalInfoInterface
{
public:
    virtual ~HVXGlobalInfoInterface() = default;

    // Reads the settings file into the tree and derives the cached values.
    virtual void load() = 0;
    // Writes the whole tree to the settings file.
    virtual void save() = 0;
    // The tree's value for key, or defaultValue when the tree has no such property.
    virtual juce::var getProperty (const juce::Identifier& key, const juce::var& defaultValue) const = 0;
    // "POINT_TO_STAGING" as bool, false when absent.
    virtual bool isPointingToStaging() const = 0;
    // Sets the value and writes it to the file when the key was absent or the value changed.
    virtual void setProperty (const juce::Identifier& key, const juce::var& value) = 0;
    // setProperty when the tree has no such key; otherwise nothing.
    virtual void setPropertyIfMissing (const juce::Identifier& key, const juce::var& value) = 0;
    // The live tree, for testing keys and attaching listeners; message thread only. Writes made
    // through it are not saved.
    virtual juce::ValueTree& getValueTree() = 0;
    // The frame interval and rate chosen by "FRAME_RATE_INDEX" (cached; they never read the tree).
    virtual double getFrameIntervalMs() const = 0;
    virtual double getFrameRate() const = 0;
    // Developer features exist only in developer mode, which the file's "DEV_FEATURES_MODE" sets.
    virtual bool isDevFeaturesMode() const = 0;
    virtual bool hasDevFeature (const juce::Identifier& feature) const = 0;
    virtual bool isDevFeatureEnabled (const juce::Identifier& feature) const = 0;
    virtual void setDevFeatureEnabled (const juce::Identifier& feature, bool enabled) = 0;
    // "global.settings" in the product folder (the maker's folder is created, the product's not).
    virtual juce::File getSettingsFile() const = 0;
};
