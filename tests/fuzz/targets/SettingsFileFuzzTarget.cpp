#include "foundation/HVXGlobalInfo.h"
#include "fuzz/FuzzTarget.h"
#include "support/FakeProcessorInterface.h"
#include "support/TempDataRoot.h"

namespace varnel::fuzz
{
namespace
{
// The global settings file, read as an instance reads it at creation.
class SettingsFileFuzzTarget : public FuzzTarget
{
public:
    void run (const std::uint8_t* data, std::size_t size) override
    {
        const HVXGlobalInfo probe (&processor);
        const auto file = probe.getSettingsFile();
        file.getParentDirectory().createDirectory();
        file.replaceWithData (data, size);

        const HVXGlobalInfo settings (&processor);
        check (! settings.getProperty ("FRAME_RATE_INDEX", {}).isVoid(), "a default setting is missing");
    }

private:
    test::TempDataRoot dataRoot;
    test::FakeProcessorInterface processor;
};
} // namespace

VARNEL_FUZZ_TARGET (SettingsFile, SettingsFileFuzzTarget);
} // namespace varnel::fuzz
