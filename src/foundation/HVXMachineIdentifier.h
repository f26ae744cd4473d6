#pragma once

#include <juce_core/juce_core.h>

namespace hvx
{
// A short identifier of this computer: twelve lower-case hexadecimal digits, the same on every
// call on one machine. It is derived from the identification strings of the firmware's SMBIOS
// table (system, baseboard and processor). Where that table cannot be read (on Linux it is
// readable by root only) the source text is empty and every such machine gets the same identifier,
// "e3b0c44298fc" (the digest of no bytes): the identifier is defined by the firmware table alone,
// so a machine reports the same value whichever way the product reads it. Computed anew at each
// call; reports no failure. Any thread.
juce::String getMachineIdentifier();

// The text the identifier is a digest of, for a raw SMBIOS table in the 'RSMB' layout (see
// platform::readSmbiosTable): the decimal 64-bit JUCE hash of the identification strings, one a
// line; empty when the data is missing or its length does not fit.
juce::String getSmbiosSourceText (const juce::MemoryBlock& rawSmbios);

// The first twelve lower-case hexadecimal digits of the SHA-256 digest of the text's UTF-8 bytes.
juce::String machineIdentifierFromSourceText (const juce::String& sourceText);
} // namespace hvx
