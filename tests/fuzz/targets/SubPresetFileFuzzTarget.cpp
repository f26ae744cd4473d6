/*
 * Writes each fuzz input to a sub-preset file on disk and loads it through the preset manager's
 * own load path. The shared rig then checks that the instance still works.
 */
#include "foundation/HVXDataFolders.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/targets/ProcessorFuzzRig.h"
#include "plugin/HVXPresetManagerInterface.h"
#include "plugin/HVXSubPresetActions.h"

namespace varnel::fuzz
{
namespace
{
// A sub-preset file, loaded into the filter node as the top bar loads it.
class SubPresetFileFuzzTarget : public FuzzTarget
{
public:
    void run (const std::uint8_t* data, std::size_t size) override
    {
        const auto file = hvx::getUserSubPresetFolder ("Varnel Filter").getChildFile ("Input.xml");
        file.replaceWithData (data, size);

        auto& actions = *rig.getProcessor().getPresetManager()->getSubPresetActions();
        actions.loadSubPreset (file, actions.getStandardSubPresetLoadFunction (3), "Varnel Filter", false);

        // The audio check comes first, while the instance holds what the input left: loading the
        // good state replaces that.
        rig.checkAudioStaysFinite();
        rig.checkGoodStateRestoresExactly();
    }

private:
    ProcessorFuzzRig rig;
};
} // namespace

VARNEL_FUZZ_TARGET (SubPresetFile, SubPresetFileFuzzTarget);
} // namespace varnel::fuzz
