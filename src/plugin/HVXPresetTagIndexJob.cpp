/*
 * Runs one tag index build on a worker and publishes the result, passing the pool's exit request
 * on as the build's stop check.
 */
#include "plugin/HVXPresetTagIndexJob.h"

#include "foundation/HVXDataFolders.h"
#include "plugin/HVXPresetTagIndex.h"

HVXPresetTagIndexJob::HVXPresetTagIndexJob (HVXProcessorInterface* processor, HVXPresetManagerInterface::TagIndex& index)
    : HVXThreadPoolJobBase (jobName),
      HVXProcessorAccess (processor),
      tagIndex (index),
      presetsFolder (hvx::getPresetsFolder())
{
    poolIndex = filePoolIndex;
}

HVXPresetTagIndexJob::~HVXPresetTagIndexJob() = default;

juce::ThreadPoolJob::JobStatus HVXPresetTagIndexJob::runJob()
{
    auto built = HVXPresetTagIndex::build (presetsFolder, {}, [this] { return shouldExit(); });

    // A stopped build returns a partial map, and publishing that would mark the index ready with
    // presets missing.
    if (shouldExit())
        return jobHasFinished;

    if (const auto use = useProcessor())
        tagIndex.publish (std::move (built));

    return jobHasFinished;
}
