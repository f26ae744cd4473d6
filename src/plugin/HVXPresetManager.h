#pragma once

#include "foundation/HVXProcessorAccess.h"
#include "plugin/HVXPresetActions.h"
#include "plugin/HVXPresetManagerInterface.h"
#include "plugin/HVXSubPresetActions.h"

// The preset manager of one plug-in instance. The manager hub creates it, fills the favourites and
// the tag index it reads from the product folder, and destroys it in its fixed teardown order. The
// records start as nothing has been loaded yet: preset "Default" with the identifier "NA", carrying
// the program version.
class HVXPresetManager : public HVXPresetManagerInterface,
                         public HVXProcessorAccess
{
public:
    explicit HVXPresetManager (HVXProcessorInterface* processor);
    ~HVXPresetManager() override;

    HVXPresetActions* getPresetActions() override { return &presetActions; }
    TagIndex* getPresetTagIndex() override { return &tagIndex; }
    Favourites* getFavourites() override { return &favourites; }
    HVXSubPresetActions* getSubPresetActions() override { return &subPresetActions; }
    LoadedPresetInfo* getLoadedPresetInfo() override { return &loadedPreset; }

private:
    // Destroyed in the reverse order: the record first, the favourites last.
    Favourites favourites;
    TagIndex tagIndex;
    HVXPresetActions presetActions;
    HVXSubPresetActions subPresetActions;
    LoadedPresetInfo loadedPreset;

    JUCE_DECLARE_NON_COPYABLE (HVXPresetManager)
};
