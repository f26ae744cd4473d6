#pragma once

#include "foundation/HVXProcessorAccess.h"

#include <juce_core/juce_core.h>

// The plug-in's whole state as the host stores it with a project: one XML document in JUCE's binary
// frame ("VC2!", the text length, the single-line text, a zero byte). The root "VarnelFilter" holds
// "Meta" (the loaded preset's "UUID", the "PRODUCT_ID" and the program "VERSION"), "App_State" (the
// preset tree's sections), the session tree "SessionInfo" and "session_preset_meta" (path, name,
// pack and uid of the loaded preset).
//
// Reading is a preset load with a few steps around it. The version gate runs first: a state written
// by a newer major version is refused with the "Update required" issue and changes nothing, not
// even the session. Bytes that are no such document, or a document with no "App_State", are
// ignored without a message. Both operations run on the host's thread, normally the message thread.
class HVXPluginStateChunk : public HVXProcessorAccess
{
public:
    explicit HVXPluginStateChunk (HVXProcessorInterface* processor) : HVXProcessorAccess (processor) {}

    // The chunk of the running state; reads the live trees and changes nothing.
    void write (juce::MemoryBlock& destData);

    // Restores a chunk through the preset loader; see the class comment for what is refused.
    void read (const void* data, int sizeInBytes);

    // The state document itself, before the binary frame.
    std::unique_ptr<juce::XmlElement> createStateXml();

    static inline const juce::String rootTag { "VarnelFilter" };
    static inline const juce::String sessionInfoTag { "SessionInfo" };
    static inline const juce::String presetMetaTag { "session_preset_meta" };
    static inline const juce::Identifier presetFilePath { "preset_file_path" };
    static inline const juce::Identifier presetFileName { "preset_file_name" };
    static inline const juce::Identifier presetFilePack { "preset_file_pack" };
    static inline const juce::Identifier presetFileUid { "preset_file_uid" };
    static inline const juce::String defaultPresetName { "Default" };
    static inline const juce::String defaultPresetPack { "User" };
    static inline const juce::String defaultPresetUid { "NA" };

private:
    void restoreSessionInfo (const juce::XmlElement* sessionElement);

    JUCE_DECLARE_NON_COPYABLE (HVXPluginStateChunk)
};
