#pragma once

#include <juce_core/juce_core.h>

#include <filesystem>
#include <functional>
#include <set>

// How far a walk goes (see HVXFolderWalk).
struct HVXFolderWalkLimits
{
    // Levels of folders below the folder listed; the product's packs hold two or three.
    int maxDepth = 16;
    int maxFolders = 10000;
    int maxFiles = 10000;
};

// Lists the wanted files below folders with bounded work, whatever the folders hold. A preset pack
// may be a graph of symbolic links (ten links per level to the next give ten to the power of the
// depth paths), folders nested thousands deep, or a link to a system folder with countless
// entries. So the walk
//   - enters each real folder once, however many links or paths lead to it (a cycle ends too),
//   - goes breadth first, so that a folder is entered at its shallowest depth, and never enters a
//     folder more than maxDepth levels below the folder it was asked to list,
//   - enters at most maxFolders folders (the ones admitted are all listed) and lists at most
//     maxFiles files (then it ends);
// and says which limits it reached, for the caller's one log line. The real folders entered and the counts span every call on one walk, so that one walk over
// several pack folders shares its limits. Any thread, one at a time.
class HVXFolderWalk
{
public:
    using Limits = HVXFolderWalkLimits;

    using Filter = bool (*) (const juce::File&);
    // Asked before each folder is listed: true ends the walk (a worker asked to stop).
    using StopCheck = std::function<bool()>;

    explicit HVXFolderWalk (Filter wanted, Limits limits = {}, StopCheck shouldStop = {});

    // The wanted files below the folder at any depth within the limits, hidden ones included, in
    // the order met. A missing folder gives none.
    juce::Array<juce::File> listFiles (const juce::File& folder);

    // The folders below the folder that the walk enters (itself not included), in the order
    // entered: breadth first, each real folder once. Their files are not listed.
    juce::Array<juce::File> listFolders (const juce::File& folder);

    int getFoldersEntered() const noexcept { return foldersEntered; }
    int getFilesListed() const noexcept { return filesListed; }

    // Whether a folder or a file was left out for a limit; whether the stop check ended the walk.
    bool reachedDepthLimit() const noexcept { return depthLimitReached; }
    bool reachedFolderLimit() const noexcept { return folderLimitReached; }
    bool reachedFileLimit() const noexcept { return fileLimitReached; }
    bool wasStopped() const noexcept { return stopped; }

private:
    struct PendingFolder
    {
        juce::File folder;
        int depth = 0;
    };

    // Walks below the folder, collecting the wanted files and the folders entered where asked.
    void walk (const juce::File& folder, juce::Array<juce::File>* files, juce::Array<juce::File>* folders);
    // Whether the folder may be entered now; counts it as entered when so.
    bool enter (const juce::File& folder, int depth);
    void listFolder (const PendingFolder& pending, juce::Array<PendingFolder>& next, juce::Array<juce::File>* files);
    void addFile (const juce::File& file, juce::Array<juce::File>& files);
    bool shouldEnd();

    Filter wanted;
    Limits limits;
    StopCheck shouldStop;
    std::set<std::filesystem::path> enteredFolders;
    int foldersEntered = 0;
    int filesListed = 0;
    bool depthLimitReached = false;
    bool folderLimitReached = false;
    bool fileLimitReached = false;
    bool stopped = false;
};
