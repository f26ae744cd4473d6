#pragma once

#include <juce_core/juce_core.h>

// The folders in which the plug-in keeps its data: one folder per product inside the maker's
// folder, inside the machine's common data folder. Every getter builds its path anew and creates
// each missing folder on it, on every call; none reports a failure (callers that must write check
// access first). The functions hold no state of their own and may run on any thread.
namespace hvx
{
// The maker's folder, created when missing.
juce::File getMakerDataFolder();

// The folder itself, after creating it (with any missing parents) when create is true and nothing
// exists at its path. The result of the creation is not looked at.
juce::File createFolderIfMissing (const juce::File& folder, bool create);

// The product's folder inside the maker's folder, created when missing.
juce::File getProductDataFolder();

// Folders inside the product folder, each created when missing.
juce::File getPresetsFolder();
juce::File getUpdatesFolder();
juce::File getSubPresetsFolder();
juce::File getSubPresetKindFolder (const juce::String& kind);
juce::File getUserSubPresetFolder (const juce::String& kind);

// The release notes of a downloaded version: updates folder/version/"Changelog.txt". The updates
// folder is created, the version folder and the file are not. The version comes from the web
// service, so only a plain version of three dot-separated numbers ("1.4.0") is accepted; for any
// other text the result is an invalid file (empty path), so that no caller writes outside the
// updates folder.
juce::File getChangelogFile (const juce::String& version);

// The pack folders in the presets folder and the sub-folders of a sub-preset kind's folder, in the
// order of compareFileNames.
juce::Array<juce::File> listPresetPackFolders();
juce::Array<juce::File> listSubPresetFolders (const juce::String& kind);

// Every preset file (isPresetFile) in the folder and its sub-folders, hidden ones included, in the
// order of compareFileNames. The folder is not created: a missing folder gives an empty list.
// Symbolic links to folders are followed, each real folder entered once however many links lead
// to it, within the limits of HVXFolderWalk (depth, number of folders and of files).
juce::Array<juce::File> listPresetFiles (const juce::File& folder);

// Whether a file is a preset by its name: an ".xml" file, the extension matched without regard to
// case.
bool isPresetFile (const juce::File& file);

// Whether a file is a sub-preset by its name: an ".xml" file (extension matched without regard to
// case), or a file without any extension, as the save dialog of earlier versions wrote the user's
// presets; those are the user's and stay listed and loadable.
bool isSubPresetFile (const juce::File& file);

// listPresetFiles for sub-presets: every file below the folder that isSubPresetFile accepts.
juce::Array<juce::File> listSubPresetFiles (const juce::File& folder);

// The listings' order: natural, case-insensitive comparison of the file names (name and
// extension, without the folder), so that "Pack 9" comes before "Pack 10".
int compareFileNames (const juce::File& a, const juce::File& b);

// Test support: makes every getter above build its paths under `root` instead of the machine's
// common data folder. An empty File returns to the machine's folder. The product itself never
// calls this.
void setDataRootForTesting (const juce::File& root);
} // namespace hvx
