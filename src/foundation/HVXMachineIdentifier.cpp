#include "foundation/HVXMachineIdentifier.h"

#include "foundation/HVXDataFolders.h"
#include "foundation/platform/HVXPlatformMachineId.h"
#include "foundation/platform/HVXPlatformRegularFile.h"

#include <juce_cryptography/juce_cryptography.h>

namespace hvx
{
namespace
{
constexpr size_t headerSize = 8;
// The stored random id: a UUID's 32 hexadecimal digits.
constexpr int storedIdDigits = 32;
constexpr juce::int64 maxStoredIdBytes = 256;

// One structure of the table, seen from its first byte, with `remaining` bytes of table from there.
class SmbiosStructure
{
public:
    SmbiosStructure (const juce::uint8* start, size_t remainingBytes)
        : data (start), remaining (remainingBytes)
    {
        readStrings();
    }

    juce::uint8 getType() const noexcept { return data[0]; }

    // The bytes this structure takes in the table, string area included, never beyond the table.
    size_t getSize() const noexcept
    {
        return std::min (std::max (stringAreaEnd + 1, (size_t) getFormattedLength() + 2), remaining);
    }

    // The string whose 1-based number is stored at `offset`. Offsets are checked against the rest
    // of the table, not against the formatted length, as the firmware reader always has.
    juce::String getString (size_t offset) const
    {
        if (offset >= remaining)
            return {};

        const auto number = (int) data[offset];
        return juce::isPositiveAndNotGreaterThan (number, strings.size()) ? strings[number - 1] : juce::String();
    }

    // The system UUID as 32 upper-case hexadecimal digits, or empty when the table is too short.
    juce::String getUuid() const
    {
        if (remaining < 25)
            return {};

        juce::String uuid;

        for (size_t i = 8; i < 24; ++i)
            uuid << juce::String::toHexString ((int) data[i]).paddedLeft ('0', 2).toUpperCase();

        return uuid;
    }

private:
    juce::uint8 getFormattedLength() const noexcept { return data[1]; }

    void readStrings()
    {
        auto k = (size_t) getFormattedLength();

        while (k < remaining)
        {
            const auto* start = reinterpret_cast<const char*> (data + k);
            const auto maximumLength = remaining - k;
            const auto* end = static_cast<const char*> (std::memchr (start, 0, maximumLength));
            const auto length = end != nullptr ? (size_t) (end - start) : maximumLength;

            if (length == 0)
                break;

            strings.add (juce::String::fromUTF8 (start, (int) length));
            k = std::min (k + length + 1, remaining);
        }

        stringAreaEnd = k;
    }

    const juce::uint8* data;
    size_t remaining;
    size_t stringAreaEnd = 0;
    juce::StringArray strings;
};

void appendIdentificationLines (const SmbiosStructure& structure, juce::String& text)
{
    const auto appendStrings = [&] (std::initializer_list<size_t> offsets) {
        for (auto offset : offsets)
            text << structure.getString (offset) << "\n";
    };

    switch (structure.getType())
    {
        case 1:
            appendStrings ({ 4, 5 });
            text << structure.getUuid() << "\n";
            break;
        case 2:
            appendStrings ({ 4, 5, 6, 7, 8 });
            break;
        case 4:
            appendStrings ({ 7, 16, 33, 34 });
            break;
        default:
            break;
    }
}

juce::String hashText (const juce::String& identification)
{
    return juce::String (identification.hashCode64());
}
} // namespace

juce::String getSmbiosSourceText (const juce::MemoryBlock& rawSmbios)
{
    const auto size = rawSmbios.getSize();

    if (size < headerSize)
        return {};

    const auto* bytes = static_cast<const juce::uint8*> (rawSmbios.getData());
    const auto tableLength = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (size - headerSize < tableLength)
        return {};

    juce::String identification;
    const auto* position = bytes + headerSize;
    auto remaining = tableLength;

    while (remaining >= 4 && remaining >= position[1])
    {
        const SmbiosStructure structure (position, remaining);
        appendIdentificationLines (structure, identification);

        const auto structureSize = structure.getSize();
        remaining -= structureSize;
        position += structureSize;
    }

    return hashText (identification);
}

juce::String machineIdentifierFromSourceText (const juce::String& sourceText)
{
    const auto utf8 = sourceText.toUTF8();
    const juce::SHA256 digest (utf8.getAddress(), (size_t) sourceText.getNumBytesAsUTF8());
    return digest.toHexString().substring (0, 12);
}

juce::String getFallbackSourceText (const juce::String& systemMachineId, const juce::File& storedIdFile)
{
    if (systemMachineId.isNotEmpty())
        return "machine-id:" + systemMachineId;

    const auto readStoredId = [&storedIdFile] {
        const auto content = platform::readRegularFile (storedIdFile, maxStoredIdBytes);

        if (content.outcome != platform::RegularFileOutcome::read)
            return juce::String();

        const auto id = juce::String::fromUTF8 (static_cast<const char*> (content.bytes.getData()),
                                                (int) content.bytes.getSize())
                            .trim();
        return id.length() == storedIdDigits && id.containsOnly ("0123456789abcdef") ? id : juce::String();
    };

    auto id = readStoredId();

    if (id.isEmpty())
    {
        // Instances that start together may each write one; all then use what the file holds.
        storedIdFile.replaceWithText (juce::Uuid().toString());
        id = readStoredId();
    }

    // A data folder that cannot be written still gives this process one id of its own.
    if (id.isEmpty())
    {
        static const auto processId = juce::Uuid().toString();
        id = processId;
    }

    return "stored-id:" + id;
}

juce::File getStoredMachineIdFile()
{
    return getMakerDataFolder().getChildFile ("machine.id");
}

juce::String getMachineIdentifier()
{
    auto sourceText = getSmbiosSourceText (platform::readSmbiosTable());

    if (sourceText.isEmpty())
        sourceText = getFallbackSourceText (platform::readSystemMachineId(), getStoredMachineIdFile());

    return machineIdentifierFromSourceText (sourceText);
}
} // namespace hvx
