#pragma once

#include <juce_core/juce_core.h>

namespace hvx
{
// A short identifier of this computer: twelve lower-case hexadecimal digits, the same on every
// call on one machine. It is derived from the identification strings of the firmware's SMBIOS
// table (system, baseboard and processor). Where that table cannot be read (on Linux it is
// readable by root only) the operating system's machine id stands in for it, and where there is
// none either, a random id that the first call stores in the maker's data folder: a machine never
// gets an identifier shared with every other machine like it. Reports no failure. Any thread.
juce::String getMachineIdentifier();

// The text the identifier is a digest of, for a raw SMBIOS table in the 'RSMB' layout (see
// platform::readSmbiosTable): the decimal 64-bit JUCE hash of the identification strings, one a
// line; empty when the data is missing or its length does not fit.
juce::String getSmbiosSourceText (const juce::MemoryBlock& rawSmbios);

// The first twelve lower-case hexadecimal digits of the SHA-256 digest of the text's UTF-8 bytes.
juce::String machineIdentifierFromSourceText (const juce::String& sourceText);

// The source text when the firmware table gives none: "machine-id:" and the system's machine id,
// else "stored-id:" and the id kept in `storedIdFile` (32 hexadecimal digits), which is made with
// a random id when it is missing or holds anything else.
juce::String getFallbackSourceText (const juce::String& systemMachineId, const juce::File& storedIdFile);

// The file that keeps the random id: "machine.id" in the maker's data folder.
juce::File getStoredMachineIdFile();
} // namespace hvx
