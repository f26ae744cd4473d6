#pragma once

#include "foundation/HVXGlobalInfoInterface.h"
#include "foundation/HVXProcessorAccess.h"

#include <functional>
#include <optional>

// The global settings of the plug-in: a "GLOBAL_INFO" tree mirrored in "global.settings" in the
// product folder, which every instance on the machine reads when it is created and again each time
// its editor opens. Every change made through the store is written at once when the key was absent
// or its value changed.
//
// A file that cannot be read (permissions, a FIFO or device in its place, too large) is never
// written over: the session runs on defaults. A file that cannot be parsed is kept beside the new
// one as "global.settings.bak" before defaults replace it; one whose root element has another name
// than "GLOBAL_INFO" is read all the same, and saved under that name. Reading changes no value:
// each stays the text the file holds and its readers convert it as juce::var converts text (a
// flag is on for a non-zero integer, "true" or "yes" in any case; a number is its leading number),
// so the file keeps what a user or a later version wrote until this product stores that key.
// Readers refuse only what would do harm where they use it (HVXGlobalSettingsValues); an
// "FRAME_RATE_INDEX" outside 0..2 keeps the frame rate in force and stays stored.
//
// Several instances, in one process or in several, share the file. Each write therefore re-reads
// the file under a lock held across processes and applies only the change being made, so that a
// setting changed by one instance is not reverted when another saves a different one; the file is
// replaced atomically. Each instance's own tree still sees the others' changes only at its next load.
//
// The online services read and write their keys from worker threads, so every access through the
// store's operations holds the tree's own lock (a write notifies the tree's listeners on the
// writing thread, under that lock). The tree that getValueTree hands out is not guarded: use it on
// the message thread only.
class HVXGlobalInfo : public HVXGlobalInfoInterface,
                      public HVXProcessorAccess,
                      public juce::ValueTree::Listener
{
public:
    // Loads the file, then stores the start-up values of the keys that are missing.
    explicit HVXGlobalInfo (HVXProcessorInterface* processor);
    ~HVXGlobalInfo() override;

    void load() override;
    void save() override;
    juce::var getProperty (const juce::Identifier& key, const juce::var& defaultValue) const override;
    bool isPointingToStaging() const override;
    void setProperty (const juce::Identifier& key, const juce::var& value) override;
    void setPropertyIfMissing (const juce::Identifier& key, const juce::var& value) override;
    juce::ValueTree& getValueTree() override { return tree; }
    double getFrameIntervalMs() const override { return frameIntervalMs; }
    double getFrameRate() const override { return frameRate; }
    bool isDevFeaturesMode() const override { return devFeaturesMode; }
    bool hasDevFeature (const juce::Identifier& feature) const override;
    bool isDevFeatureEnabled (const juce::Identifier& feature) const override;
    void setDevFeatureEnabled (const juce::Identifier& feature, bool enabled) override;
    juce::File getSettingsFile() const override;

    void valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& property) override;

    // Frames per second for a "FRAME_RATE_INDEX"; none for an index outside 0..2.
    static std::optional<double> frameRateForIndex (int index) noexcept;

    // The name of the lock that saves of a settings file hold across processes. On POSIX systems
    // JUCE keeps such a lock as a file of this name in the system's temporary folder.
    static juce::String getInterProcessLockName (const juce::File& settingsFile);

private:
    // Applies one change to the tree in the file and writes it back, under the file's locks.
    void saveChange (const std::function<void (juce::ValueTree&)>& applyChange);
    // Writes the tree the function makes, or nothing when it makes none.
    void writeToFile (const std::function<std::optional<juce::ValueTree>()>& makeTreeToWrite);
    // Moves a file that cannot be parsed aside as a backup before defaults replace it.
    void keepDamagedFile (const juce::File& file);
    // Sets the key in the tree under the tree's lock (when missing only, if asked); answers whether
    // the file must be written.
    bool setInTree (const juce::Identifier& key, const juce::var& value, bool onlyIfMissing);
    void updateFrameRate (const juce::var& index);

    juce::CriticalSection treeLock; // guards `tree` in the operations above; recursive
    juce::ValueTree tree;
    double frameRate = 60.0;
    double frameIntervalMs = 1000.0 / 60.0;
    bool devFeaturesMode = false;
    // Set when the last load found a file it could not read (or could not back up): nothing is
    // written over it for as long as that holds.
    bool keepFileUntouched = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXGlobalInfo)
};
