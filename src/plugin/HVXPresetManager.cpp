/*
 * Hands one processor pointer to the base class, both action objects and the three records, which
 * start with null.
 */
#include "plugin/HVXPresetManager.h"

HVXPresetManager::HVXPresetManager (HVXProcessorInterface* processor)
    : HVXProcessorAccess (processor),
      presetActions (processor),
      subPresetActions (processor)
{
    favourites.processor = processor;
    tagIndex.processor = processor;
    loadedPreset.processor = processor;
}

HVXPresetManager::~HVXPresetManager() = default;
