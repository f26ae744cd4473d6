#pragma once

#include "foundation/HVXGlobalInfoInterface.h"

#include <juce_core/juce_core.h>

class HVXProcessorInterface;

// The version numbers the update path keeps in the machine-wide global settings, and the dotted
// version comparison that the update path, the preset loader's version gate and analytics share.
//
// A version is valid when it holds only the characters 0-9 and "." and splits at every "." into
// exactly three parts; empty parts read as 0. The settings store a version unchanged, valid or not;
// a missing key reads as "0.0.0" and reading never stores it. The functions taking the processor
// reach the settings through it and may run on any thread.
namespace hvx
{
// The running program's version, "1.4.0".
const juce::String& getProgramVersion();

// Whether a is lower than b, part by part as numbers (1.9.0 is lower than 1.10.0). With majorOnly
// only the first part counts. Any malformed side makes the answer false. A part beyond the 32-bit
// signed range reads as 2147483647.
bool compareVersions (const juce::String& a, const juce::String& b, bool majorOnly);

// A version part as a number: leading zeros ignored, empty reads 0, saturating at 2147483647.
// The text must hold digits only.
int parseVersionPart (const juce::String& digits) noexcept;

// Whether a version may name a folder or file: three non-empty parts of digits only. A version from
// the web service is used in a path only when it passes.
bool isPathSafeVersion (const juce::String& version);

void setGlobalString (HVXProcessorInterface* processor, const juce::Identifier& key, const juce::String& value);
juce::String getLastKnownVersion (HVXProcessorInterface* processor);
juce::String getLastForcedVersion (HVXProcessorInterface* processor);
juce::String getLastIgnoredVersion (HVXProcessorInterface* processor);
// Sets the ignored version to "0.0.0".
void resetLastIgnoredVersion (HVXProcessorInterface* processor);
// Sets the ignored version to the last known version as it reads at that moment.
void ignoreLastKnownVersion (HVXProcessorInterface* processor);

inline const juce::String& noVersion = GlobalSettingsKeys::noVersion;
} // namespace hvx
