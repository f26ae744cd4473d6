#include "foundation/HVXGlobalInfo.h"
#include "foundation/HVXGlobalSettingsValues.h"
#include "fuzz/FuzzTarget.h"
#include "support/FakeProcessorInterface.h"
#include "support/TempDataRoot.h"

#include <cstring>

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
        checkValuesAndBackup (settings, file, data, size);
    }

private:
    // Every value the store holds is of its form, whatever the file said; a file that could not be
    // parsed is kept, byte for byte, as the backup beside the new one.
    static void checkValuesAndBackup (const HVXGlobalInfo& settings, const juce::File& file,
                                      const std::uint8_t* data, std::size_t size)
    {
        for (const auto* key : { "TOOLTIP_STATE", "FRAME_RATE_INDEX", "CRASH_LOG", "ENABLE_OPEN_GL", "EDITOR_SCALE_FACTOR",
                                 "LOG_LEVEL", "POINT_TO_STAGING", "DEV_FEATURES_MODE", "LAST_KNOWN_VERSION",
                                 "LAST_FORCED_VERSION", "LAST_IGNORED_VERSION", "STANDALONE_TEST_SAMPLE_PATH_ID" })
        {
            const auto value = settings.getProperty (key, {});

            if (value.isVoid())
                continue;

            const auto parsed = HVXGlobalSettingsValues::parse (key, value);
            check (parsed.has_value() && parsed->equalsWithSameType (value), "a setting is kept outside its form");
        }

        const auto backup = file.getSiblingFile ("global.settings.bak");

        if (backup.existsAsFile())
        {
            juce::MemoryBlock kept;
            backup.loadFileAsData (kept);
            check (kept.getSize() == size && (size == 0 || std::memcmp (kept.getData(), data, size) == 0),
                   "the backup of a damaged file differs from it");
            backup.deleteFile();
        }
    }

    test::TempDataRoot dataRoot;
    test::FakeProcessorInterface processor;
};
} // namespace

VARNEL_FUZZ_TARGET (SettingsFile, SettingsFileFuzzTarget);
} // namespace varnel::fuzz
