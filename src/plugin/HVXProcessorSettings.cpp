/*
 * Keeps two settings in a ValueTree and, as a listener on that tree, mirrors them into relaxed
 * atomics through updateCopies when a property changes or the tree is redirected, so that the
 * getters never touch the tree.
 */
#include "plugin/HVXProcessorSettings.h"

#include "foundation/HVXSharedVocabulary.h"

HVXProcessorSettings::HVXProcessorSettings (HVXProcessorInterface* processor)
    : HVXProcessorAccess (processor),
      settingsTree (treeType)
{
    settingsTree.setProperty (ProcessorSettingsKeys::oversamplingFactor, defaultOversamplingFactor, nullptr);
    settingsTree.setProperty (ProcessorSettingsKeys::internalBlockSize, defaultInternalBlockSize, nullptr);
    settingsTree.addListener (this);
    // Nothing was listening while the defaults were written, so they are copied here.
    updateCopies();
}

HVXProcessorSettings::~HVXProcessorSettings()
{
    settingsTree.removeListener (this);
}

void HVXProcessorSettings::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    // JUCE also reports changes in subtrees here; only the root's own properties are mirrored.
    if (tree == settingsTree)
        updateCopies();
}

void HVXProcessorSettings::valueTreeRedirected (juce::ValueTree&)
{
    updateCopies();
}

void HVXProcessorSettings::updateCopies()
{
    oversamplingFactor.store ((int) settingsTree.getProperty (ProcessorSettingsKeys::oversamplingFactor, 0), std::memory_order_relaxed);
    internalBlockSize.store ((int) settingsTree.getProperty (ProcessorSettingsKeys::internalBlockSize, 0), std::memory_order_relaxed);
}
