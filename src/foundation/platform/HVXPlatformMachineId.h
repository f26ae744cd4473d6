#pragma once

#include <juce_core/juce_core.h>

namespace hvx::platform
{
// The firmware's raw SMBIOS data in the layout Windows gives for the 'RSMB' table: calling method,
// SMBIOS major and minor version, DMI revision (one byte each), the table length L (32-bit,
// little-endian), then the L bytes of the structure table. Empty when the table cannot be had (on
// Linux it is readable only by root, and missing in most containers).
juce::MemoryBlock readSmbiosTable();

// The operating system's own identifier of this installation, when it keeps one readable by every
// user (systemd's /etc/machine-id, or D-Bus's copy of it); empty otherwise (always on Windows, whose
// firmware table is readable by every user).
juce::String readSystemMachineId();
} // namespace hvx::platform
