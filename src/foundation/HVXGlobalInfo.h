#pragma once

#include "foundation/HVXGlobalInfoInterface.h"
#include "foundation/HVXProcessorAccess.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <deque>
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
// replaced atomically. A load reads the file, and moves a damaged one aside, under the same locks.
// A save that finds the file damaged or unreadable deals with it as a load does and logs the same
// line. Each instance's own tree still sees the others' changes only at its next load.
//
// Threads: the tree and its listeners belong to the message thread, where the editor, the controls
// and the settings menu read it and listen to it. A write made there changes the tree at once. A
// write from any other thread (the update check stores its versions from a worker) is handed to
// the message thread, which applies such writes to the tree in the order they were made, before
// any write of its own; the writing thread re-reads and writes the file itself. Reads on other
// threads see a copy of the settings that already holds the writes still on their way, so a worker
// reads back what it wrote. getValueTree hands out the tree itself: message thread only. The
// construction and load change the tree on their own thread: a new store has no other user yet,
// and an editor loads on the message thread.
class HVXGlobalInfo : public HVXGlobalInfoInterface,
                      public HVXProcessorAccess,
                      public juce::ValueTree::Listener,
                      private juce::AsyncUpdater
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
    bool isDevFeaturesMode() const override { return devFeaturesMode.load (std::memory_order_relaxed); }
    bool hasDevFeature (const juce::Identifier& feature) const override;
    bool isDevFeatureEnabled (const juce::Identifier& feature) const override;
    void setDevFeatureEnabled (const juce::Identifier& feature, bool enabled) override;
    juce::File getSettingsFile() const override;

    // The store follows its own tree: the frame rate, and the copy that other threads read.
    void valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreeRedirected (juce::ValueTree& redirectedTree) override;

    // Frames per second for a "FRAME_RATE_INDEX"; none for an index outside 0..2.
    [[nodiscard]] static std::optional<double> frameRateForIndex (int index) noexcept;

    // The name of the lock that saves of a settings file hold across processes. On POSIX systems
    // JUCE keeps such a lock as a file of this name in the system's temporary folder.
    static juce::String getInterProcessLockName (const juce::File& settingsFile);

private:
    using Change = std::function<void (juce::ValueTree&)>;

    // What a change does, judged against the settings as the writing thread sees them.
    enum class Reach
    {
        nothing,    // the change is not made
        treeOnly,   // the tree takes it, but it says nothing new for the file
        treeAndFile // the tree takes it and the file is written
    };

    using Judge = std::function<Reach (const juce::ValueTree&)>;

    // Makes the change that `judge` allows: on the message thread to the tree at once, from any
    // other thread to the copy that thread reads, and to the tree later on the message thread.
    Reach applyChange (const Judge& judge, const Change& change);
    // Applies the changes handed over from other threads, oldest first. Message thread.
    void applyPendingChanges();
    void handleAsyncUpdate() override;
    // Remakes the other threads' copy from the tree and the changes still on their way.
    void refreshOffThreadView();
    // Whether the calling thread owns the tree: the message thread (or any, when there is none).
    static bool isOwnerThread();

    // Reads the settings as the calling thread sees them.
    template <typename Read>
    auto readSettings (Read&& read) const
    {
        if (isOwnerThread())
            return read (tree);

        const juce::ScopedLock sl (offThreadLock);
        return read (offThreadView);
    }

    void setValue (const juce::Identifier& key, const juce::var& value, bool onlyIfMissing);
    // Applies one change to the tree in the file and writes it back, under the file's locks.
    void saveChange (const Change& applyChange);
    // Writes the tree the function makes, or nothing when it makes none.
    void writeToFile (const std::function<std::optional<juce::ValueTree>()>& makeTreeToWrite);
    void updateFrameRate (const juce::var& index);

    juce::ValueTree tree; // the message thread's
    double frameRate = 60.0;
    double frameIntervalMs = 1000.0 / 60.0;
    std::atomic<bool> devFeaturesMode { false };

    juce::CriticalSection offThreadLock; // guards the three members below
    // The settings as other threads read them: the tree with the changes still on their way.
    juce::ValueTree offThreadView;
    std::deque<Change> pendingChanges;
    // Set when the last load found a file it could not read (or could not back up): nothing is
    // written over it for as long as that holds.
    bool keepFileUntouched = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXGlobalInfo)
};
