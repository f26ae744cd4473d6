#pragma once

#include "foundation/HVXProcessorAccess.h"
#include "foundation/HVXThreadPoolJobBase.h"
#include "plugin/HVXPresetManagerInterface.h"

// Builds the preset manager's tag index on a worker (HVXPresetTagIndex::build), so that creating
// the processor never waits on the preset library, and publishes it into the index, which is then
// ready. The presets folder is taken when the job is made, on the processor's thread.
//
// It stops between files when its pool asks it to (the processor is going): a stopped build
// publishes nothing, and publishing happens only inside a use of the processor's lifeline, so a
// job that outlives its processor never touches the index.
class HVXPresetTagIndexJob : public HVXThreadPoolJobBase,
                             public HVXProcessorAccess
{
public:
    HVXPresetTagIndexJob (HVXProcessorInterface* processor, HVXPresetManagerInterface::TagIndex& index);
    ~HVXPresetTagIndexJob() override;

    JobStatus runJob() override;

    // The pool that reads files; the network requests keep pool 0.
    static constexpr int filePoolIndex = 1;
    static inline const juce::String jobName { "Preset tag index" };

private:
    HVXPresetManagerInterface::TagIndex& tagIndex;
    const juce::File presetsFolder;

    JUCE_DECLARE_NON_COPYABLE (HVXPresetTagIndexJob)
};
