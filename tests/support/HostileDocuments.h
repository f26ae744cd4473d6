#pragma once

#include <juce_core/juce_core.h>

namespace varnel::test
{
// Documents an attacker would hand the plug-in as a preset, a sub-preset, a settings file or a
// host state: each of them hangs or crashes JUCE's XML parser (or takes it minutes) when it is
// parsed unchecked.
struct HostileDocuments
{
    // A 186-byte preset whose "Meta" TAGS refer to an entity declared as ten references to another:
    // JUCE 7.0.5's entity expansion never ends on it and its memory grows without bound.
    static juce::String entityExpansionPreset();

    // `levels` nested elements around an otherwise ordinary preset body (100,000 levels overflow
    // the stack in JUCE's recursive parser; 20,000 take half a minute in ValueTree::fromXml).
    static juce::String deeplyNested (int levels, const juce::String& rootTag = "Preset");

    // `text` in the binary frame hosts store plug-in states in ("VC2!", length, text, zero byte).
    static juce::MemoryBlock inBinaryFrame (const juce::String& text);
};
} // namespace varnel::test
