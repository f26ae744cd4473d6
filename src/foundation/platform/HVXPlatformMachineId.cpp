#include "foundation/platform/HVXPlatformMachineId.h"

#include "foundation/platform/HVXPlatformRegularFile.h"

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
#endif

namespace hvx::platform
{
#if JUCE_WINDOWS
juce::MemoryBlock readSmbiosTable()
{
    constexpr DWORD rawSmbios = 0x52534D42; // 'RSMB'
    constexpr DWORD tableId = 0x52534454;   // 'RSDT'

    const auto size = GetSystemFirmwareTable (rawSmbios, tableId, nullptr, 0);

    if (size == 0)
        return {};

    juce::MemoryBlock table ((size_t) size, true);

    if (GetSystemFirmwareTable (rawSmbios, tableId, table.getData(), size) != size)
        return {};

    return table;
}

juce::String readSystemMachineId()
{
    return {};
}
#else
juce::MemoryBlock readSmbiosTable()
{
    const juce::File firmwareFolder ("/sys/firmware/dmi/tables");
    juce::MemoryBlock structures, entryPoint;

    if (! firmwareFolder.getChildFile ("DMI").loadFileAsData (structures) || structures.isEmpty())
        return {};

    firmwareFolder.getChildFile ("smbios_entry_point").loadFileAsData (entryPoint);

    // The version bytes sit at different places in the 32-bit ("_SM_") and 64-bit ("_SM3_") entry
    // points; Windows reports them in the header, so do the same.
    juce::uint8 major = 0, minor = 0, revision = 0;
    const auto* entry = static_cast<const juce::uint8*> (entryPoint.getData());

    if (entryPoint.getSize() >= 0x1f && std::memcmp (entry, "_SM_", 4) == 0)
    {
        major = entry[6];
        minor = entry[7];
        revision = entry[0x0a];
    }
    else if (entryPoint.getSize() >= 0x18 && std::memcmp (entry, "_SM3_", 5) == 0)
    {
        major = entry[7];
        minor = entry[8];
        revision = entry[9];
    }

    const auto length = (juce::uint32) structures.getSize();
    const juce::uint8 header[8] = { 0, major, minor, revision,
                                    (juce::uint8) length, (juce::uint8) (length >> 8),
                                    (juce::uint8) (length >> 16), (juce::uint8) (length >> 24) };

    juce::MemoryBlock table (header, sizeof (header));
    table.append (structures.getData(), structures.getSize());
    return table;
}

juce::String readSystemMachineId()
{
    // 32 hexadecimal digits and a line end; anything much longer is not that file.
    constexpr juce::int64 maxBytes = 256;

    for (const auto* path : { "/etc/machine-id", "/var/lib/dbus/machine-id" })
    {
        const auto content = readRegularFile (juce::File (path), maxBytes);

        if (content.outcome != RegularFileOutcome::read)
            continue;

        const auto id = juce::String::fromUTF8 (static_cast<const char*> (content.bytes.getData()),
                                                (int) content.bytes.getSize())
                            .trim();

        // An empty or "uninitialized" file (a system image not yet booted) identifies nothing.
        if (id.length() == 32 && id.containsOnly ("0123456789abcdefABCDEF"))
            return id.toLowerCase();
    }

    return {};
}
#endif
} // namespace hvx::platform
