#include "foundation/HVXDataFolders.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/targets/ProcessorFuzzRig.h"
#include "plugin/HVXPresetActions.h"
#include "plugin/HVXPresetManagerInterface.h"
#include "plugin/HVXPresetTagIndex.h"

namespace varnel::fuzz
{
namespace
{
// A preset file in a pack folder: the tag index reads it at start-up and the preset loader loads it.
class PresetFileFuzzTarget : public FuzzTarget
{
public:
    void run (const std::uint8_t* data, std::size_t size) override
    {
        const auto file = hvx::getPresetsFolder().getChildFile ("Fuzz").getChildFile ("Input.xml");
        file.getParentDirectory().createDirectory();
        file.replaceWithData (data, size);

        HVXPresetTagIndex::readTags (file);
        rig.getProcessor().getPresetManager()->getPresetActions()->loadDiskBasedPresetFile (file, "Fuzz");

        rig.checkAudioStaysFinite();
        rig.checkGoodStateRestoresExactly();
    }

private:
    ProcessorFuzzRig rig;
};
} // namespace

VARNEL_FUZZ_TARGET (PresetFile, PresetFileFuzzTarget);
} // namespace varnel::fuzz
