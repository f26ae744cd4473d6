/*
 * Builds the data folder paths as a chain: a getter asks its parent's getter, down to getDataRoot,
 * and passes its own step through createFolderIfMissing. A call of getUserSubPresetFolder thus
 * checks five levels, from the maker's folder to "User". The listings either take direct
 * sub-folders or walk the tree with a name filter, then share one sort. The test root is shared
 * state and is held under a spin lock.
 */
#include "foundation/HVXDataFolders.h"

#include "foundation/HVXFolderWalk.h"
#include "foundation/platform/HVXPlatformDataRoot.h"

#include <algorithm>

namespace hvx
{
namespace
{
const char* const makerFolderName = JucePlugin_Manufacturer;
const char* const productFolderName = JucePlugin_Name;

// Guards testRoot, whose path must not be copied while another thread assigns it.
juce::SpinLock testRootLock;
juce::File testRoot;

juce::File getDataRoot()
{
    {
        const juce::SpinLock::ScopedLockType lock (testRootLock);

        // An empty File means no test root is set. The returned copy is made under the lock, which
        // is released before the platform is asked.
        if (testRoot != juce::File())
            return testRoot;
    }

    return platform::getCommonDataRoot();
}

bool pathExists (const juce::File& file)
{
    return file.getFullPathName().isNotEmpty() && file.exists();
}

bool isPlainVersion (const juce::String& version)
{
    juce::StringArray parts;
    parts.addTokens (version, ".", {});

    if (parts.size() != 3)
        return false;

    // The text ".." splits into three empty parts and so passes the count; containsOnly accepts an
    // empty text, so isNotEmpty is what refuses it.
    return std::all_of (parts.begin(), parts.end(), [] (const juce::String& part) {
        return part.isNotEmpty() && part.containsOnly ("0123456789");
    });
}

void sortByFileName (juce::Array<juce::File>& files)
{
    if (files.size() > 1)
        std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) {
            // Strictly less, because std::sort needs equal names to compare false both ways.
            return compareFileNames (a, b) < 0;
        });
}

juce::Array<juce::File> listFolders (const juce::File& folder)
{
    juce::Array<juce::File> result;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findDirectories))
        if (entry.isDirectory())
            result.add (entry.getFile());

    sortByFileName (result);
    return result;
}

bool isXmlFile (const juce::File& file)
{
    return file.getFileExtension().equalsIgnoreCase (".xml");
}
} // namespace

void setDataRootForTesting (const juce::File& root)
{
    const juce::SpinLock::ScopedLockType lock (testRootLock);
    testRoot = root;
}

juce::File createFolderIfMissing (const juce::File& folder, bool create)
{
    // Anything at the path counts as existing, a plain file too, and then no creation is tried.
    if (create && ! pathExists (folder))
        folder.createDirectory();

    return folder;
}

juce::File getMakerDataFolder()
{
    return createFolderIfMissing (getDataRoot().getChildFile (makerFolderName), true);
}

juce::File getProductDataFolder()
{
    return createFolderIfMissing (getMakerDataFolder().getChildFile (productFolderName), true);
}

juce::File getPresetsFolder()
{
    return createFolderIfMissing (getProductDataFolder().getChildFile ("Presets"), true);
}

juce::File getUpdatesFolder()
{
    return createFolderIfMissing (getProductDataFolder().getChildFile ("Updates"), true);
}

juce::File getChangelogFile (const juce::String& version)
{
    // Fetched before the version is tested, so the updates folder is created even for a refused
    // version.
    const auto updates = getUpdatesFolder();

    if (! isPlainVersion (version))
        return {};

    return updates.getChildFile (version).getChildFile ("Changelog.txt");
}

juce::File getSubPresetsFolder()
{
    return createFolderIfMissing (getProductDataFolder().getChildFile ("SubPresets"), true);
}

juce::File getSubPresetKindFolder (const juce::String& kind)
{
    return createFolderIfMissing (getSubPresetsFolder().getChildFile (kind), true);
}

juce::File getUserSubPresetFolder (const juce::String& kind)
{
    return createFolderIfMissing (getSubPresetKindFolder (kind).getChildFile ("User"), true);
}

juce::Array<juce::File> listPresetPackFolders()
{
    return listFolders (getPresetsFolder());
}

juce::Array<juce::File> listSubPresetFolders (const juce::String& kind)
{
    return listFolders (getSubPresetKindFolder (kind));
}

namespace
{
juce::Array<juce::File> listFilesBelow (const juce::File& folder, HVXFolderWalk::Filter wanted)
{
    auto result = HVXFolderWalk (wanted).listFiles (folder);
    sortByFileName (result);
    return result;
}
} // namespace

juce::Array<juce::File> listPresetFiles (const juce::File& folder)
{
    return listFilesBelow (folder, isPresetFile);
}

bool isPresetFile (const juce::File& file)
{
    return isXmlFile (file);
}

bool isSubPresetFile (const juce::File& file)
{
    // The extension includes its dot: "Pad" and "Pad.XML" pass, "Pad.txt" does not.
    return isXmlFile (file) || file.getFileExtension().isEmpty();
}

juce::Array<juce::File> listSubPresetFiles (const juce::File& folder)
{
    return listFilesBelow (folder, isSubPresetFile);
}

// Negative, zero or positive as a sorts before, with or after b; files of the same name in
// different folders compare as equal.
int compareFileNames (const juce::File& a, const juce::File& b)
{
    return a.getFileName().compareNatural (b.getFileName());
}
} // namespace hvx
