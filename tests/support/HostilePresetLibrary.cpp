/*
 * Writes folders, symbolic links and small preset files to disk for code that walks a library. The
 * folder builders share writePreset, which also creates the parent folders, so most of them need
 * not create a folder first. Damaged files are written directly, because writePreset would make
 * them well formed.
 */
#include "support/HostilePresetLibrary.h"

#include <filesystem>

namespace varnel::test
{
void HostilePresetLibrary::writePreset (const juce::File& file, const juce::String& tags)
{
    file.getParentDirectory().createDirectory();
    juce::FileOutputStream out (file);
    // A FileOutputStream on an existing file starts at its end, so without the rewind and
    // truncation a second write would append another document.
    out.setPosition (0);
    out.truncate();
    out << "<Preset><Meta VERSION=\"1.4.0\" TAGS=\"" << tags << "\"/><App_State/></Preset>";
}

bool HostilePresetLibrary::makeFolderLink (const juce::File& link, const juce::File& target)
{
    std::error_code error;
    std::filesystem::create_directory_symlink (target.getFullPathName().toStdString(), link.getFullPathName().toStdString(),
                                               error);
    return ! error;
}

int HostilePresetLibrary::makeLinkGraph (const juce::File& pack, int levels, int linksPerLevel)
{
    // The store lies outside the pack, so a walk from the pack reaches the real folders only
    // through links.
    const auto store = pack.getSiblingFile (pack.getFileName() + " store");
    auto from = pack;
    from.createDirectory();

    for (int level = 1; level <= levels; ++level)
    {
        const auto real = store.getChildFile ("level " + juce::String (level));
        real.createDirectory();
        writePreset (real.getChildFile ("level " + juce::String (level) + ".xml"), "LINKED");

        for (int link = 0; link < linksPerLevel; ++link)
            makeFolderLink (from.getChildFile ("link " + juce::String (link)), real);

        // The next round puts its links in this folder. With 3 levels of 2 links, a walk along
        // every path meets 2 + 4 + 8 = 14 folders, though 3 are real.
        from = real;
    }

    return levels;
}

void HostilePresetLibrary::makeNestedFolders (const juce::File& pack, int depth)
{
    auto folder = pack;

    // The bound is inclusive: depth 2 writes p0.xml in the pack, p1.xml in d and p2.xml in d/d.
    for (int level = 0; level <= depth; ++level)
    {
        writePreset (folder.getChildFile ("p" + juce::String (level) + ".xml"), "DEEP");
        folder = folder.getChildFile ("d");
    }
}

void HostilePresetLibrary::makeHugeTagPresets (const juce::File& pack, int count, int repeats)
{
    const auto tags = juce::String::repeatedString ("a;", repeats);

    for (int index = 0; index < count; ++index)
        writePreset (pack.getChildFile ("huge " + juce::String (index) + ".xml"), tags);
}

void HostilePresetLibrary::makeDamagedPresets (const juce::File& pack, int count)
{
    pack.createDirectory();

    for (int index = 0; index < count; ++index)
        pack.getChildFile ("damaged " + juce::String (index) + ".xml").replaceWithText ("this is not xml <");
}
} // namespace varnel::test
