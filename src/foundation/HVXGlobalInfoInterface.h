#pragma once

#include "foundation/HVXSharedVocabulary.h"

#include <juce_data_structures/juce_data_structures.h>

// Keys of the global settings tree besides the three that the shared vocabulary holds. What each
// holds, what its readers take when it is missing and its start-up value are in
// HVXGlobalSettingsTable.
namespace GlobalSettingsKeys
{
inline const juce::Identifier globalInfoType { "GLOBAL_INFO" }; // type of the settings tree
inline const juce::Identifier tooltipState { "TOOLTIP_STATE" };
inline const juce::Identifier frameRateIndex { "FRAME_RATE_INDEX" };
inline const juce::Identifier crashLog { "CRASH_LOG" };
inline const juce::Identifier enableOpenGl { "ENABLE_OPEN_GL" };
inline const juce::Identifier editorScaleFactor { "EDITOR_SCALE_FACTOR" };
inline const juce::Identifier logLevel { "LOG_LEVEL" };
inline const juce::Identifier pointToStaging { "POINT_TO_STAGING" };
inline const juce::Identifier devFeaturesMode { "DEV_FEATURES_MODE" };
inline const juce::Identifier devFeaturesValueTree { "DEV_FEATURES_VALUE_TREE" };
inline const juce::Identifier nodeStartReset { "NODE_START_RESET" };
inline const juce::Identifier nodeStopReset { "NODE_STOP_RESET" };
inline const juce::Identifier lastKnownVersion { "LAST_KNOWN_VERSION" };
inline const juce::Identifier lastForcedVersion { "LAST_FORCED_VERSION" };
inline const juce::Identifier lastIgnoredVersion { "LAST_IGNORED_VERSION" };
// The two base addresses of the maker's web service, so that a deployment (or a test, with a local
// server) can point the plug-in elsewhere; without them the compiled-in addresses apply.
inline const juce::Identifier productionServiceAddress { "SERVICE_ADDRESS_PRODUCTION" };
inline const juce::Identifier stagingServiceAddress { "SERVICE_ADDRESS_STAGING" };

// A version that names none: what the version keys read as when missing.
inline const juce::String noVersion { "0.0.0" };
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
