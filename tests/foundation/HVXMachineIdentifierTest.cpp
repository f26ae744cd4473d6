#include "foundation/HVXMachineIdentifier.h"
#include "foundation/platform/HVXPlatformMachineId.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
// Builds raw SMBIOS data in the 'RSMB' layout from structures.
class SmbiosBuilder
{
public:
    // A structure: type, its formatted area after the 4-byte header, then its strings.
    SmbiosBuilder& add (juce::uint8 type, std::vector<juce::uint8> formatted, const juce::StringArray& strings)
    {
        table.push_back (type);
        table.push_back ((juce::uint8) (formatted.size() + 4));
        table.push_back (0x12);
        table.push_back (0x34);
        table.insert (table.end(), formatted.begin(), formatted.end());

        for (const auto& s : strings)
        {
            const auto* utf8 = s.toRawUTF8();
            table.insert (table.end(), utf8, utf8 + s.getNumBytesAsUTF8());
            table.push_back (0);
        }

        if (strings.isEmpty())
            table.push_back (0);

        table.push_back (0);
        return *this;
    }

    juce::MemoryBlock build (juce::uint32 declaredLength) const
    {
        const juce::uint8 header[8] = { 0, 3, 4, 0, (juce::uint8) declaredLength, (juce::uint8) (declaredLength >> 8),
                                        (juce::uint8) (declaredLength >> 16), (juce::uint8) (declaredLength >> 24) };
        juce::MemoryBlock block (header, sizeof (header));
        block.append (table.data(), table.size());
        return block;
    }

    juce::MemoryBlock build() const { return build ((juce::uint32) table.size()); }

private:
    std::vector<juce::uint8> table;
};

// Formatted area (after the header) of a type-1 structure: manufacturer and product string
// numbers at offsets 4 and 5, version and serial at 6 and 7, the UUID at 8..23.
std::vector<juce::uint8> systemInformation (juce::uint8 manufacturer, juce::uint8 product)
{
    std::vector<juce::uint8> formatted = { manufacturer, product, 0, 0 };

    for (juce::uint8 i = 0; i < 16; ++i)
        formatted.push_back ((juce::uint8) (0xa0 + i));

    formatted.push_back (6); // wake-up type, so that the UUID is not at the end
    return formatted;
}

const juce::String uuidText = "A0A1A2A3A4A5A6A7A8A9AAABACADAEAF";

juce::String hashOf (const juce::String& identification)
{
    return juce::String (identification.hashCode64());
}

// The 16 bytes a type-1 structure at the table's start takes as its UUID (structure offsets 8..23),
// as upper-case hexadecimal digits.
juce::String uuidBytesOf (const juce::MemoryBlock& rawSmbios)
{
    juce::String text;

    for (size_t i = 8 + 8; i < 8 + 24; ++i)
        text << juce::String::toHexString ((int) (juce::uint8) rawSmbios[i]).paddedLeft ('0', 2).toUpperCase();

    return text;
}

// A system structure whose formatted area ends after the serial number's string number.
const SmbiosBuilder shortSystem = SmbiosBuilder().add (1, { 1, 2, 0, 0 }, { "Maker", "Model" });
const auto shortSystemBeforeMore = SmbiosBuilder (shortSystem).add (17, { 0, 0, 0, 0, 0, 0 }, { "DIMM" }).build();
} // namespace

TEST (MachineIdentifier, DigestsTheSourceText)
{
    // SHA-256 of no bytes begins e3b0c44298fc.
    EXPECT_EQ (hvx::machineIdentifierFromSourceText ({}), "e3b0c44298fc");
    EXPECT_TRUE (std::regex_match (hvx::machineIdentifierFromSourceText ("123").toStdString(), std::regex ("[0-9a-f]{12}")));
    EXPECT_NE (hvx::machineIdentifierFromSourceText ("0"), hvx::machineIdentifierFromSourceText ({}));
}

TEST (MachineIdentifier, SourceTextFromTheIdentificationStrings)
{
    const auto system = SmbiosBuilder().add (1, systemInformation (1, 2), { "Maker", "Model" });
    // Formatted area (25 bytes), "Maker", its zero and "Mo": the table ends inside a string.
    constexpr juce::uint32 endsInsideModel = 25 + 6 + 2;

    const struct
    {
        const char* name;
        juce::MemoryBlock table;
        juce::String expected;
    } cases[] = {
        { "too short for a header", juce::MemoryBlock (7, true), {} },
        { "length beyond the data", system.build (1000), {} },
        { "empty table", SmbiosBuilder().build(), "0" },
        { "system", system.build(), hashOf ("Maker\nModel\n" + uuidText + "\n") },
        { "no product string", SmbiosBuilder().add (1, systemInformation (1, 0), { "Maker" }).build(),
          hashOf ("Maker\n\n" + uuidText + "\n") },
        { "string number beyond the strings", SmbiosBuilder().add (1, systemInformation (1, 7), { "Maker" }).build(),
          hashOf ("Maker\n\n" + uuidText + "\n") },
        { "other types add nothing",
          SmbiosBuilder().add (17, { 1, 2, 3, 4, 5, 6 }, { "DIMM" }).add (1, systemInformation (1, 2), { "Maker", "Model" }).add (127, {}, {}).build(),
          hashOf ("Maker\nModel\n" + uuidText + "\n") },
        { "baseboard", SmbiosBuilder().add (2, { 1, 2, 3, 4, 5 }, { "Board Maker", "Board", "1.0", "SN1", "Tag" }).build(),
          hashOf ("Board Maker\nBoard\n1.0\nSN1\nTag\n") },
        { "processor",
          [] {
              std::vector<juce::uint8> formatted (36, 0);
              formatted[7 - 4] = 1;
              formatted[16 - 4] = 2;
              formatted[33 - 4] = 3;
              formatted[34 - 4] = 0;
              return SmbiosBuilder().add (4, formatted, { "CPU Maker", "CPU 9000", "Asset" }).build();
          }(),
          hashOf ("CPU Maker\nCPU 9000\nAsset\n\n") },
        // Fewer than 25 bytes of table from the structure's start: no UUID, but its line stays.
        { "short system structure at the end", shortSystem.build(), hashOf ("Maker\nModel\n\n") },
        // Offsets are checked against the rest of the table: the UUID comes from what follows.
        { "short system structure before more table", shortSystemBeforeMore,
          hashOf ("Maker\nModel\n" + uuidBytesOf (shortSystemBeforeMore) + "\n") },
        { "table ends inside a string", system.build (endsInsideModel), hashOf ("Maker\nMo\n" + uuidText + "\n") },
    };

    for (const auto& c : cases)
        EXPECT_EQ (hvx::getSmbiosSourceText (c.table), c.expected) << c.name;
}

TEST (MachineIdentifier, IsTwelveHexDigitsAndStable)
{
    const auto id = hvx::getMachineIdentifier();

    EXPECT_TRUE (std::regex_match (id.toStdString(), std::regex ("[0-9a-f]{12}"))) << id;
    EXPECT_EQ (hvx::getMachineIdentifier(), id);

    // A machine whose firmware table cannot be read never gets the digest of no bytes, which every
    // such machine would share.
    EXPECT_NE (id, "e3b0c44298fc");

    if (hvx::platform::readSmbiosTable().isEmpty())
        EXPECT_EQ (id, hvx::machineIdentifierFromSourceText (
                           hvx::getFallbackSourceText (hvx::platform::readSystemMachineId(), hvx::getStoredMachineIdFile())));
    else
        EXPECT_EQ (id, hvx::machineIdentifierFromSourceText (hvx::getSmbiosSourceText (hvx::platform::readSmbiosTable())));
}

TEST (MachineIdentifier, WithoutAFirmwareTableTheSystemIdThenAStoredRandomIdStandsIn)
{
    const varnel::test::TempDataRoot temp;
    const auto stored = temp.getRoot().getChildFile ("machine.id");

    // The system's machine id decides when there is one, and nothing is stored.
    EXPECT_EQ (hvx::getFallbackSourceText ("3d1219c7c4c5404aaa1f6d2a48adfda4", stored),
               "machine-id:3d1219c7c4c5404aaa1f6d2a48adfda4");
    EXPECT_FALSE (stored.exists());

    // Without one, a random id is stored once and used from then on.
    const auto first = hvx::getFallbackSourceText ({}, stored);
    ASSERT_TRUE (stored.existsAsFile());
    EXPECT_EQ (first, "stored-id:" + stored.loadFileAsString().trim());
    EXPECT_EQ (hvx::getFallbackSourceText ({}, stored), first);
    EXPECT_NE (hvx::machineIdentifierFromSourceText (first), "e3b0c44298fc");

    // A stored id that is not one is replaced by a new random id.
    ASSERT_TRUE (stored.replaceWithText ("not an id"));
    const auto replaced = hvx::getFallbackSourceText ({}, stored);
    EXPECT_NE (replaced, first);
    EXPECT_EQ (replaced, "stored-id:" + stored.loadFileAsString().trim());

    // Another machine's random id differs.
    const auto other = temp.getRoot().getChildFile ("other.id");
    EXPECT_NE (hvx::getFallbackSourceText ({}, other), replaced);
}
