#pragma once

#include "foundation/HVXGraphVocabulary.h"

#include <juce_core/juce_core.h>

#include <map>
#include <regex>
#include <vector>

// The identifiers and texts that several subsystems must spell the same way, defined once.
//
// Every constant is an inline variable: there is one object per program, and because inline
// variables are initialised before any variable defined after them in the same translation unit,
// a table elsewhere that composes texts from these constants at static initialisation may do so
// safely once it has included this header. Nothing writes a constant after it is built, so they are
// read from any thread without locks. Texts outside ASCII are built from UTF-8, since JUCE's
// String refuses non-ASCII bytes from a plain char pointer.

//==============================================================================
// The graph manager saves the connections of the internal graph as child trees and restores them.
namespace GraphConnectionKeys
{
inline const juce::Identifier connection { "Connection" };
inline const juce::Identifier sourceNode { "SourceNode" };
inline const juce::Identifier sourceChannel { "SourceChannel" };
inline const juce::Identifier destinationNode { "DestinationNode" };
inline const juce::Identifier destinationChannel { "DestinationChannel" };

// 4096 is juce::AudioProcessorGraph::midiChannelIndex; spelled out so that this header needs no
// audio module.
inline constexpr int midiChannelIndex = 4096;

// Saving names a source channel from the output table and a destination channel from the input
// table; restoring turns the names back into numbers with the inverse tables.
inline const std::map<int, juce::String> outputChannelNames {
    { 0, "AudioOut0" }, { 1, "AudioOut1" }, { midiChannelIndex, "MidiChannelIndex" }
};
inline const std::map<int, juce::String> inputChannelNames {
    { 0, "AudioIn0" }, { 1, "AudioIn1" }, { midiChannelIndex, "MidiChannelIndex" }
};
inline const std::map<juce::String, int> outputChannelIndices {
    { "AudioOut0", 0 }, { "AudioOut1", 1 }, { "MidiChannelIndex", midiChannelIndex }
};
inline const std::map<juce::String, int> inputChannelIndices {
    { "AudioIn0", 0 }, { "AudioIn1", 1 }, { "MidiChannelIndex", midiChannelIndex }
};
} // namespace GraphConnectionKeys

namespace GraphNodeTypes
{
// The five nodes of the internal graph by name, with their ids in the graph.
inline const std::map<juce::String, int> nodeIds = [] {
    std::map<juce::String, int> ids;
    for (const auto& node : graphNodes)
        ids.emplace (juce::String (node.name.data(), node.name.size()), node.id);
    return ids;
}();

// The id of a saved node name, or -1 for a name that is none of the five.
int nodeIdFromName (const juce::String& nodeName);
} // namespace GraphNodeTypes

//==============================================================================
// The filter node's eleven host parameter identifiers, in parameter-index order. Controls hold a
// parameter's index and compare identifiers with the entry at that index; an index outside the
// table reads as the empty string, so such a control recognises no parameter.
inline const juce::StringArray FilterNodeParameterIds = [] {
    const juce::String prefix (GraphNodeTypes::filterNodeName.data(), GraphNodeTypes::filterNodeName.size());
    juce::StringArray ids;
    for (const auto& shortId : FilterNodeParameters::shortIds)
        ids.add (prefix + "_" + juce::String (shortId.data(), shortId.size()));
    return ids;
}();

// Type names of the program's own node classes, by node class index.
inline const juce::StringArray NodeTypeNames { "HVXVarnelFilterNode" };

// The filter node's state-tree properties.
namespace NodePropertyIds
{
inline const juce::Identifier filterMode { "FilterMode" };
inline const juce::Identifier followAttack { "FollowAttack" };
inline const juce::Identifier followRelease { "FollowRelease" };
inline const juce::Identifier lowBandBypass { "LowBandBypass" };
inline const juce::Identifier monoLowBandActive { "MonoLowBandActive" };
inline const juce::Identifier inputSendMode { "InputSendMode" };
inline const juce::Identifier outputLimiterMode { "OutputLimiterMode" };
inline const juce::Identifier cutoffCurrentMapping { "CutoffCurrentMapping" };
inline const juce::Identifier normResonanceCurrentMapping { "NormResonanceCurrentMapping" };
inline const juce::Identifier morphCurrentMapping { "MorphCurrentMapping" };
} // namespace NodePropertyIds

// The values the filter node writes into its state tree when it sets its state to defaults.
namespace NodePropertyDefaults
{
inline constexpr int filterMode = 18;
inline constexpr float followAttack = 0.005f; // seconds
inline constexpr float followRelease = 0.25f; // seconds
inline constexpr bool lowBandBypass = true;
inline constexpr bool monoLowBandActive = false;
inline constexpr bool inputSendMode = false;
inline constexpr int outputLimiterMode = 0;
} // namespace NodePropertyDefaults

// Which value mapping a parameter uses follows from the filter type: the rules live with the list
// of types (HVXFilterModes::normResonanceMapping and morphMapping).

// The two properties every node of the program carries, read at their fixed positions:
// 0 "Bypassed" (bool), 1 "SubPresetName" (string).
inline const std::vector<juce::Identifier> CommonNodePropertyIds { "Bypassed", "SubPresetName" };

//==============================================================================
// Conversion types of the parameters' value mappings, compared by identity of their pooled text.
namespace ConverterTypeIds
{
inline const juce::Identifier noteToMS { "NoteToMS" };
inline const juce::Identifier hz { "Hz" };
inline const juce::Identifier time { "Time" };
inline const juce::Identifier timeInverted { "TimeInverted" };
inline const juce::Identifier noteNameToMidiNote { "NoteNameToMidiNote" };
inline const juce::Identifier syncRate { "SyncRate" };
inline const juce::Identifier syncRateZeroStart { "SyncRateZeroStart" };
inline const juce::Identifier syncRateWhole { "SyncRateWhole" };
inline const juce::Identifier syncRateTriplet { "SyncRateTriplet" };
inline const juce::Identifier syncRateDotted { "SyncRateDotted" };
inline const juce::Identifier syncRateInverted { "SyncRateInverted" };
inline const juce::Identifier syncRateWholeInverted { "SyncRateWholeInverted" };
inline const juce::Identifier syncRateTripletInverted { "SyncRateTripletInverted" };
inline const juce::Identifier syncRateDottedInverted { "SyncRateDottedInverted" };
} // namespace ConverterTypeIds

//==============================================================================
// Sections of the saved application state, in the order preset loading goes over them.
inline const juce::StringArray StateSectionNames {
    "Node_Properties",
    "Processor_Group_States",
    "Processor_Group_Bank_States",
    "Parameters",
    "Global_Properties",
    "Connections"
};

// The record of the preset last loaded, as the state writer stores it.
namespace SessionPresetMetaKeys
{
inline const juce::String element { "session_preset_meta" };
inline const juce::String filePath { "preset_file_path" };
inline const juce::String filePack { "preset_file_pack" };
inline const juce::String fileName { "preset_file_name" };
inline const juce::String fileUid { "preset_file_uid" };
} // namespace SessionPresetMetaKeys

// Type of the session-info tree and name of its element in the saved state.
inline const juce::String sessionInfoTreeType { "SessionInfo" };

// The two int properties of the processor settings tree (type "Global_Properties").
namespace ProcessorSettingsKeys
{
inline const juce::Identifier oversamplingFactor { "OversamplingFactor" };
inline const juce::Identifier internalBlockSize { "InternalBlockSize" };
} // namespace ProcessorSettingsKeys

namespace GlobalSettingsKeys
{
inline const juce::Identifier processorProfiling { "PROCESSOR_PROFILING" };
inline const juce::Identifier playStandaloneTestSample { "PLAY_STANDALONE_TEST_SAMPLE" };
inline const juce::Identifier standaloneTestSamplePathId { "STANDALONE_TEST_SAMPLE_PATH_ID" };
} // namespace GlobalSettingsKeys

// Names with which the parameter manager stores a parameter's values in its state tree.
namespace ParameterStateKeys
{
inline const juce::Identifier unmappedValue { "unmapped_value" }; // the normalised value
inline const juce::Identifier mappedValue { "mapped_value" };     // the plain value
} // namespace ParameterStateKeys

// Keys of the filter node's peak levels (left is channel 0, right channel 1).
namespace MeterLevelIds
{
inline const juce::String inputAmpLeft { "INPUT_AMP_LEFT" };
inline const juce::String inputAmpRight { "INPUT_AMP_RIGHT" };
inline const juce::String outputAmpLeft { "OUTPUT_AMP_LEFT" };
inline const juce::String outputAmpRight { "OUTPUT_AMP_RIGHT" };
} // namespace MeterLevelIds

//==============================================================================
// Names of the messages on the message bus. The bus attaches no meaning to a name; each poster
// defines what its four values carry.
namespace MessageNames
{
inline const juce::String presetLoadStarted { "PRESET_LOAD_STARTED" };
inline const juce::String presetLoadFinished { "PRESET_LOAD_FINISHED" };
// Posted by a preset load: value 1 (bool) whether it restores a host's saved state, value 2 the
// version text of the state loaded. The receiver may hear it later than the loader moves on, so
// the version travels with the message.
inline const juce::String performPresetLoadStateValidations { "PERFORM_PRESET_LOAD_STATE_VALIDATIONS" };
inline const juce::String subPresetLoadFinished { "SUB_PRESET_LOAD_FINISHED" };
// Posted once the preset tag index, built by a worker after the processor is created, is ready.
inline const juce::String presetTagIndexReady { "PRESET_TAG_INDEX_READY" };
inline const juce::String subPresetSaved { "SUB_PRESET_SAVED" };
inline const juce::String actionableIssueQueueChanged { "ACTIONABLE_ISSUE_QUEUE_CHANGED" };
inline const juce::String showActionableIssuePopup { "SHOW_ACTIONABLE_ISSUE_POPUP" };
inline const juce::String hideActionableIssuePopup { "HIDE_ACTIONABLE_ISSUE_POPUP" };
inline const juce::String networkingRequestsStarted { "NETWORKING_REQUESTS_STARTED" };
inline const juce::String requestFinished { "REQUEST_FINISHED" };
inline const juce::String allNetworkingRequestsCompleted { "ALL_NETWORKING_REQUESTS_COMPLETED" };
inline const juce::String networkConnectionGained { "NETWORK_CONNECTION_GAINED" };
inline const juce::String networkConnectionLost { "NETWORK_CONNECTION_LOST" };
inline const juce::String installerDownloadStarted { "INSTALLER_DOWNLOAD_STARTED" };
inline const juce::String installerDownloadFinished { "INSTALLER_DOWNLOAD_FINISHED" };
inline const juce::String tooltipStateChanged { "TOOLTIP_STATE_CHANGED" };
inline const juce::String editorScaleFactorChanged { "EDITOR_SCALE_FACTOR_CHANGED" };
inline const juce::String enableOpenGLChanged { "ENABLE_OPEN_GL_CHANGED" };
inline const juce::String takeUiScreenshot { "TAKE_UI_SCREENSHOT" };
inline const juce::String processorProfilingChanged { "PROCESSOR_PROFILING_CHANGED" };
inline const juce::String openModMatrix { "OPEN_MOD_MATRIX" };
inline const juce::String closeModMatrix { "CLOSE_MOD_MATRIX" };
inline const juce::String showModulatorQuickView { "SHOW_MODULATOR_QUICK_VIEW" };
inline const juce::String beginCustomModChanges { "BEGIN_CUSTOM_MOD_CHANGES" };
inline const juce::String customModChanged { "CUSTOM_MOD_CHANGED" };
inline const juce::String endCustomModChanges { "END_CUSTOM_MOD_CHANGES" };
} // namespace MessageNames

//==============================================================================
namespace NoteNamePatterns
{
// A note name as the note parser sees it after upper-casing its input: group 1 the letter,
// group 2 the optional accidental ("#" sharp, "B" a typed flat), group 3 a one-digit octave with
// an optional sign. Case-sensitive ECMAScript grammar.
inline const std::regex noteWithOctave { "^([A-G])([#B])?([-+]?[0-9])$" };
} // namespace NoteNamePatterns

// Single characters and the list indent used in display texts, in their fixed order.
namespace HVXSymbols
{
inline const juce::String bullet = juce::String::fromUTF8 ("\xe2\x80\xa2");             // U+2022
inline const juce::String indent { "   " };                                             // three spaces
inline const juce::String emDash = juce::String::fromUTF8 ("\xe2\x80\x94");             // U+2014
inline const juce::String sun = juce::String::fromUTF8 ("\xe2\x98\x80");                // U+2600, before a tip
inline const juce::String caution = juce::String::fromUTF8 ("\xee\x84\xb1");            // U+E131 (private use), before a caution
inline const juce::String star = juce::String::fromUTF8 ("\xe2\x98\x85");               // U+2605
inline const juce::String heart = juce::String::fromUTF8 ("\xe2\x99\xa5");              // U+2665
inline const juce::String degree = juce::String::fromUTF8 ("\xc2\xb0");                 // U+00B0
inline const juce::String multiply = juce::String::fromUTF8 ("\xc3\x97");               // U+00D7
inline const juce::String infinity = juce::String::fromUTF8 ("\xe2\x88\x9e");           // U+221E
inline const juce::String plusMinus = juce::String::fromUTF8 ("\xc2\xb1");              // U+00B1
inline const juce::String leftArrow = juce::String::fromUTF8 ("\xe2\x86\x90");          // U+2190
inline const juce::String upArrow = juce::String::fromUTF8 ("\xe2\x86\x91");            // U+2191
inline const juce::String rightArrow = juce::String::fromUTF8 ("\xe2\x86\x92");         // U+2192
inline const juce::String downArrow = juce::String::fromUTF8 ("\xe2\x86\x93");          // U+2193
inline const juce::String upRightArrow = juce::String::fromUTF8 ("\xe2\x86\x97");       // U+2197
inline const juce::String longRightArrow = juce::String::fromUTF8 ("\xe2\x9f\xb6");     // U+27F6
inline const juce::String longLeftArrow = juce::String::fromUTF8 ("\xe2\x9f\xb5");      // U+27F5
inline const juce::String leftRightArrow = juce::String::fromUTF8 ("\xe2\x86\x94");     // U+2194
inline const juce::String longLeftRightArrow = juce::String::fromUTF8 ("\xe2\x9f\xb7"); // U+27F7
inline const juce::String upDownArrow = juce::String::fromUTF8 ("\xe2\x86\x95");        // U+2195
inline const juce::String sharp = juce::String::fromUTF8 ("\xe2\x99\xaf");              // U+266F
inline const juce::String doubleSharp = juce::String::fromUTF8 ("\xf0\x9d\x84\xaa");    // U+1D12A
inline const juce::String flat = juce::String::fromUTF8 ("\xe2\x99\xad");               // U+266D
inline const juce::String doubleFlat = juce::String::fromUTF8 ("\xf0\x9d\x84\xab");     // U+1D12B
} // namespace HVXSymbols

namespace BuildInfo
{
// Written by the logger's start banner after the version and the letter "r".
inline const juce::String buildNumber { "13" };
// The product's name in the maker's web service and in preset files' "PRODUCT_ID".
inline constexpr const char* productSlug = "varnel-filter";
} // namespace BuildInfo

// Audio terms whose spelling the title- and sentence-case helpers restore; no two are equal when
// case is ignored.
inline const juce::StringArray textCaseKeepList {
    "dB", "Hz", "kHz", "ADSR", "LFO", "SFX", "FX", "FM", "EQ", "AM",
    "EFX", "HP", "BP", "LP", "HPF", "BPF", "LPF", "WT", "MP3", "OTT",
    "MIDI", "BPM", "KBD", "PB", "MW", "PWM", "LR", "MS", "UI", "DC"
};
