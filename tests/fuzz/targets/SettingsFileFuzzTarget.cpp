#include "foundation/HVXDataFileReader.h"
#include "foundation/HVXGlobalInfo.h"
#include "foundation/HVXGlobalSettingsValues.h"
#include "foundation/HVXSafeXmlReader.h"
#include "fuzz/FuzzTarget.h"
#include "support/FakeProcessorInterface.h"
#include "support/TempDataRoot.h"

#include <cmath>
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
        checkReadings (settings);
        checkKept (settings, file, juce::MemoryBlock (data, size));
        checkBackup (file, data, size);
    }

private:
    // Whatever the file says, the frame rate is one of the table's and a scale factor that is read
    // at all is a size the editor can take.
    static void checkReadings (const HVXGlobalInfo& settings)
    {
        const auto rate = settings.getFrameRate();
        check (rate == 15.0 || rate == 30.0 || rate == 60.0, "the frame rate is none of the table's");
        check (settings.getFrameIntervalMs() == 1000.0 / rate, "the frame interval is not the rate's");

        if (const auto factor = HVXGlobalSettingsValues::readScaleFactor (settings.getProperty ("EDITOR_SCALE_FACTOR", {})))
            check (std::isfinite (*factor) && *factor >= HVXGlobalSettingsValues::minEditorScaleFactor
                       && *factor <= HVXGlobalSettingsValues::maxEditorScaleFactor,
                   "a scale factor that is no size is read");
    }

    // A file that can be read and parses is taken as it is: each of its values is in the store as
    // the text the file held, and is still in the file after the start-up values were stored.
    static void checkKept (const HVXGlobalInfo& settings, const juce::File& file, const juce::MemoryBlock& bytes)
    {
        if ((juce::int64) bytes.getSize() > HVXDataFileReader::maxSettingsBytes)
            return;

        const auto parsed = HVXSafeXmlReader::parseDataBytes (bytes);

        if (! parsed.wasParsed())
            return;

        const auto input = HVXSafeXmlReader::toValueTree (*parsed.element);
        const auto written = HVXSafeXmlReader::parseFile (file);
        check (written.wasParsed(), "the settings file no longer parses");

        if (! written.wasParsed())
            return;

        const auto onDisk = HVXSafeXmlReader::toValueTree (*written.element);

        // A name written twice (no well-formed file has that) reads as its first value, while the
        // tree writes its last; only names that appear once are compared.
        juce::StringArray names;

        for (int i = 0; i < input.getNumProperties(); ++i)
            names.add (input.getPropertyName (i).toString());

        for (const auto& name : names)
        {
            if (names.indexOf (name, false, names.indexOf (name) + 1) >= 0)
                continue;

            const juce::Identifier key (name);
            check (settings.getProperty (key, {}).equalsWithSameType (input[key]), "a setting read is not its text");
            check (onDisk[key].equalsWithSameType (input[key]), "a setting of the file is rewritten or removed");
        }
    }

    // A file that could not be parsed is kept, byte for byte, as the backup beside the new one.
    static void checkBackup (const juce::File& file, const std::uint8_t* data, std::size_t size)
    {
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
