#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The sub-preset files of the top bar: the files of one kind (the effect panel's name) lie in the
// folders below "SubPresets"/kind at any depth, the user's own in its "User" folder. These
// functions list them in browsing order, find the neighbour for the previous and next buttons, set
// up a menu entry, and write a sub-preset tree to a file. They run on the message thread; every
// listing reads the disk anew.
namespace hvx
{
// The full paths of the kind's sub-preset files in browsing order. Every folder below the kind
// folder, at any depth and hidden ones included, is ordered by its own name (natural comparison,
// case ignored, so "Pack 2" comes before "Pack 10"); each contributes the sub-preset files
// (isSubPresetFile) lying directly in it, ordered by file name the same way. Files lying directly in the kind folder are
// not listed. Symbolic links to folders are followed, each real folder listed once however many
// links lead to it (the kind folder included, so that a link loop ends), within the limits of
// HVXFolderWalk. The kind folder is created when missing.
juce::StringArray scanPresetFolder (const juce::String& kindName);

// The path of the sub-preset `direction` steps (-1 previous, +1 next) from the present one in
// `browsingOrder`, wrapping round at both ends. The present one is the first file whose name
// without extension equals `presentName` with case ignored; when there is none, both directions
// give the first file. Empty when the order is empty.
juce::String findSteppedSubPreset (const juce::StringArray& browsingOrder, const juce::String& presentName,
                                   int direction);

// Sets up the menu entry of a sub-preset file: its text is the file name without extension in
// title case (keep-list spellings, trimmed); it is enabled, and ticked when `presentName` is not
// empty and equals the text with case ignored. Every other field keeps its value.
void initSubPresetMenuItem (juce::PopupMenu::Item& item, int itemId, const juce::String& filePath,
                            const juce::String& presentName);

// The file a sub-preset chosen as `file` is written to: the name without trailing white space,
// with ".xml" appended unless it ends with it in any case ("Warm" gives "Warm.xml", "Warm.v2" gives
// "Warm.v2.xml", "Warm.xml " gives "Warm.xml"). Native save dialogs do not all add the extension of
// their pattern, and a file without it, or with spaces after it, would be missing from the
// listings and from the save dialog's own list (Windows drops trailing spaces from names anyway).
juce::File withSubPresetExtension (const juce::File& file);

// Stamps the sub-preset tree's "Meta" child (appended when missing) with the product slug and the
// program version, and writes the tree to withSubPresetExtension (chosenFile) as XML in JUCE's default text format (XML
// declaration, CRLF line ends, lines wrapped at 60 columns), creating missing folders. The new text
// replaces the file in one step, so a failed write leaves the old file as it was and a successful
// one never leaves old content behind. Answers whether the file now holds the tree.
bool writeSubPresetFile (juce::ValueTree subPreset, const juce::File& chosenFile);
} // namespace hvx
