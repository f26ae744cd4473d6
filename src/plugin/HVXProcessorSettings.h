#pragma once

#include "foundation/HVXProcessorAccess.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>

// The processor's own settings, saved with the plug-in state as the "Global_Properties" section of
// its "App_State": the number of 2x oversampling stages ("OversamplingFactor", 0 to 2: factor 1, 2
// or 4) and the index of the internal block size ("InternalBlockSize", 0 to 5: 8 to 256 samples).
// The editor has no control for either; a restored state or preset changes them.
//
// Loading writes the tree while processing is suspended and raises the matching prepare flag; the
// load prepares again before processing resumes, on the thread that loads (the message thread for a
// load made on the audio thread). The audio thread neither prepares nor reads the tree.
class HVXProcessorSettings : public HVXProcessorAccess,
                             private juce::ValueTree::Listener
{
public:
    // The tree with OversamplingFactor 0 and InternalBlockSize 5; both prepare flags clear.
    explicit HVXProcessorSettings (HVXProcessorInterface* processor);
    ~HVXProcessorSettings() override;

    // The values for the audio thread: the tree's, as ints (0 where missing).
    int getOversamplingFactor() const noexcept { return oversamplingFactor.load (std::memory_order_relaxed); }
    int getInternalBlockSize() const noexcept { return internalBlockSize.load (std::memory_order_relaxed); }

    juce::ValueTree settingsTree;

    // Raised by loading when OversamplingFactor changed (the whole processor prepares again) or when
    // InternalBlockSize changed (the graph prepares again); the prepare that follows clears them.
    std::atomic<bool> needsFullPrepare { false };
    std::atomic<bool> needsGraphPrepare { false };

    // The session tempo scalar the audio callback saw last; -1 before the first block. Audio thread.
    float lastBpmScalar = -1.0f;

    static inline const juce::Identifier treeType { "Global_Properties" };
    static constexpr int defaultOversamplingFactor = 0;
    static constexpr int defaultInternalBlockSize = 5;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;
    void updateCopies();

    std::atomic<int> oversamplingFactor { defaultOversamplingFactor };
    std::atomic<int> internalBlockSize { defaultInternalBlockSize };

    JUCE_DECLARE_NON_COPYABLE (HVXProcessorSettings)
};
