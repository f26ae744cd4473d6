#pragma once

#include <juce_core/juce_core.h>

namespace hvx::platform
{
// The firmware's raw SMBIOS data in the layout Windows gives for the 'RSMB' table: calling method,
// SMBIOS major and minor version, DMI revision (one byte each), the table length L (32-bit,
// little-endian), then the L bytes of the structure table. Empty when the table cannot be had (on
// Linux it is readable only by root, and missing in most containers).
juce::MemoryBlock readSmbiosTable();

// The operating system's own stable identifier of this installation (on Linux the systemd or
// D-Bus machine id), trimmed; empty where there is none. Used when the firmware table cannot be
// read, so that machines still tell apart.
juce::String readOperatingSystemMachineId();
} // namespace hvx::platform
