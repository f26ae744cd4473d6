/*
 * Turns a kind's folder tree into a flat list of sub-preset paths, and writes a sub-preset tree
 * back as a stamped XML file. The list from scanPresetFolder serves as the browsing order that
 * findSteppedSubPreset steps through, and its paths are what a menu entry is titled from. No state
 * is kept between calls, so a list goes stale once files change on disk. Saving settles the file
 * name first, through withSubPresetExtension, and only then stamps and writes the tree.
 */
#include "plugin/HVXSubPresetFiles.h"

#include "foundation/HVXDataFolders.h"
#include "foundation/HVXFolderWalk.h"
#include "foundation/HVXTextHelpers.h"
#include "plugin/HVXPresetTreeKeys.h"

#include <algorithm>

namespace hvx
{
namespace
{
const juce::String subPresetExtension { ".xml" };

void sortByName (juce::Array<juce::File>& files)
{
    // The sort is stable, so names that compare equal, such as "Warm.xml" and "warm.xml", keep the
    // order in which they were found.
    std::stable_sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) {
        return a.getFileName().compareNatural (b.getFileName(), false) < 0;
    });
}

juce::Array<juce::File> subPresetFilesIn (const juce::File& folder)
{
    juce::Array<juce::File> files;

    // The iterator does not descend: folders further down are entries of their own in
    // scanPresetFolder, so a recursive walk here would list their files twice.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        if (isSubPresetFile (entry.getFile()))
            files.add (entry.getFile());

    sortByName (files);
    return files;
}
} // namespace

juce::StringArray scanPresetFolder (const juce::String& kindName)
{
    const auto kindFolder = getSubPresetKindFolder (kindName);

    // The browser asks on the message thread at every click: the walk is bounded however the
    // folders are linked or nested.
    auto folders = HVXFolderWalk (nullptr).listFolders (kindFolder);
    sortByName (folders);

    juce::StringArray paths;

    for (const auto& folder : folders)
        for (const auto& file : subPresetFilesIn (folder))
            paths.add (file.getFullPathName());

    return paths;
}

juce::String findSteppedSubPreset (const juce::StringArray& browsingOrder, const juce::String& presentName,
                                   int direction)
{
    const auto count = browsingOrder.size();

    if (count == 0)
        return {};

    const auto wanted = presentName.toLowerCase();
    auto target = 0;

    for (int i = 0; i < count; ++i)
    {
        if (juce::File (browsingOrder[i]).getFileNameWithoutExtension().toLowerCase() == wanted)
        {
            // The remainder of a negative number is negative in C++, hence the added count. With 5
            // files, stepping back from index 0 gives -1, then 4, the last file; stepping on from
            // index 4 gives 5, then 0.
            target = ((i + direction) % count + count) % count;
            break;
        }
    }

    return browsingOrder[target];
}

void initSubPresetMenuItem (juce::PopupMenu::Item& item, int itemId, const juce::String& filePath,
                            const juce::String& presentName)
{
    item.text = toTitleCase (juce::File (filePath).getFileNameWithoutExtension(), true, true);
    item.itemID = itemId;
    item.isEnabled = true;
    item.isTicked = presentName.isNotEmpty() && item.text.toUpperCase() == presentName.toUpperCase();
}

juce::File withSubPresetExtension (const juce::File& file)
{
    if (file == juce::File())
        return file;

    const auto name = file.getFileName().trimEnd();

    if (name.endsWithIgnoreCase (subPresetExtension))
        return name == file.getFileName() ? file : file.getSiblingFile (name);

    return file.getSiblingFile (name + subPresetExtension);
}

bool writeSubPresetFile (juce::ValueTree subPreset, const juce::File& chosenFile)
{
    // A folder is no file name to add the extension to.
    if (chosenFile.isDirectory())
        return false;

    const auto file = withSubPresetExtension (chosenFile);

    if (! subPreset.isValid())
        return false;

    // Copies of a ValueTree share one underlying node, so the stamp also lands in the caller's
    // tree and stays there even if the write below fails.
    auto meta = subPreset.getChildWithName (PresetTreeKeys::meta);

    if (! meta.isValid())
    {
        meta = juce::ValueTree (PresetTreeKeys::meta);
        subPreset.appendChild (meta, nullptr);
    }

    meta.setProperty (PresetTreeKeys::productId, PresetProductInfo::productSlug, nullptr);
    meta.setProperty (PresetTreeKeys::version, PresetProductInfo::programVersion, nullptr);

    const auto xml = subPreset.createXml();

    // The folder test is repeated for the final name: "Warm" may pass the first test while
    // "Warm.xml" is a folder. Missing parent folders are created last, once the other tests have
    // passed.
    if (xml == nullptr || file == juce::File() || file.isDirectory()
        || file.getParentDirectory().createDirectory().failed())
        return false;

    // JUCE writes beside the target and moves the text over it, so the old content is replaced
    // whole or kept whole.
    return xml->writeTo (file, juce::XmlElement::TextFormat());
}
} // namespace hvx
