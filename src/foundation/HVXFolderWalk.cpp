/*
 * Walks folders level by level: the folders admitted while one level is listed form the next,
 * until a level comes out empty or the walk must end. Both public calls share this loop and differ
 * only in what they collect. Admission happens when a folder is found, not when it is listed, so
 * the set of real paths and the counters decide early. They are not reset between calls, so asking
 * again for a folder already entered gives an empty list.
 */
#include "foundation/HVXFolderWalk.h"

namespace
{
// The folder's path with every link and dot resolved, so that two ways to one folder compare equal.
// A path that cannot be resolved stands for itself.
std::filesystem::path realPathOf (const juce::File& folder)
{
    std::error_code error;
    // JUCE hands out UTF-8; the char8_t cast makes the path constructor read it as such instead of
    // in the platform's narrow encoding.
    const std::filesystem::path path (reinterpret_cast<const char8_t*> (folder.getFullPathName().toRawUTF8()));
    auto real = std::filesystem::canonical (path, error);
    return error ? path : real;
}
} // namespace

HVXFolderWalk::HVXFolderWalk (Filter wantedFiles, Limits walkLimits, StopCheck stopCheck)
    : wanted (wantedFiles), limits (walkLimits), shouldStop (std::move (stopCheck))
{
}

juce::Array<juce::File> HVXFolderWalk::listFiles (const juce::File& folder)
{
    juce::Array<juce::File> files;
    walk (folder, &files, nullptr);
    return files;
}

juce::Array<juce::File> HVXFolderWalk::listFolders (const juce::File& folder)
{
    juce::Array<juce::File> folders;
    walk (folder, nullptr, &folders);
    return folders;
}

void HVXFolderWalk::walk (const juce::File& folder, juce::Array<juce::File>* files, juce::Array<juce::File>* folders)
{
    if (! folder.isDirectory() || ! enter (folder, 0))
        return;

    juce::Array<PendingFolder> level { PendingFolder { folder, 0 } };

    while (! level.isEmpty())
    {
        juce::Array<PendingFolder> next;

        for (const auto& pending : level)
        {
            if (shouldEnd())
                return;

            listFolder (pending, next, files);
        }

        // Added only once the whole level is listed, so a walk stopped midway leaves out the
        // folders found in that level.
        if (folders != nullptr)
            for (const auto& entered : next)
                folders->add (entered.folder);

        level.swapWith (next);
    }
}

bool HVXFolderWalk::shouldEnd()
{
    if (! stopped && shouldStop != nullptr && shouldStop())
        stopped = true;

    // The folder limit only keeps further folders out: those already admitted are still listed.
    return stopped || fileLimitReached;
}

bool HVXFolderWalk::enter (const juce::File& folder, int depth)
{
    if (depth > limits.maxDepth)
    {
        depthLimitReached = true;
        return false;
    }

    const auto realPath = realPathOf (folder);

    if (enteredFolders.count (realPath) != 0)
        return false;

    // Tested after the duplicate check, so another link to a known folder does not report the
    // limit. The starting folder counts too: with maxFolders 3, it and two folders below it are
    // entered.
    if (foldersEntered >= limits.maxFolders)
    {
        folderLimitReached = true;
        return false;
    }

    enteredFolders.insert (realPath);
    ++foldersEntered;
    return true;
}

void HVXFolderWalk::listFolder (const PendingFolder& pending, juce::Array<PendingFolder>& next,
                                juce::Array<juce::File>* files)
{
    const auto whatToFind = files != nullptr ? juce::File::findFilesAndDirectories : juce::File::findDirectories;

    for (const auto& entry : juce::RangedDirectoryIterator (pending.folder, false, "*", whatToFind))
    {
        if (fileLimitReached)
            return;

        const auto file = entry.getFile();

        if (entry.isDirectory())
        {
            if (enter (file, pending.depth + 1))
                next.add (PendingFolder { file, pending.depth + 1 });
        }
        else if (files != nullptr && wanted != nullptr && wanted (file))
        {
            addFile (file, *files);
        }
    }
}

void HVXFolderWalk::addFile (const juce::File& file, juce::Array<juce::File>& files)
{
    // The flag means a wanted file was left out: with maxFiles 2, the second file is still added
    // and only a third sets it.
    if (filesListed >= limits.maxFiles)
    {
        fileLimitReached = true;
        return;
    }

    files.add (file);
    ++filesListed;
}
