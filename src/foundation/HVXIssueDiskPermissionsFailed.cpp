/*
 * Reports a location that cannot be written, fixing the location and its wording at construction,
 * and offers to reveal it.
 */
#include "foundation/HVXIssueDiskPermissionsFailed.h"

#include "foundation/HVXFolderRevealer.h"

namespace HVXIssues
{
// The kind is derived from the location, so location must stay declared before locationKind.
DiskPermissionsFailed::DiskPermissionsFailed (HVXProcessorInterface* processor, const juce::File& path)
    : IssueBase (processor),
      location (reportedLocation (path)),
      locationKind (location.isDirectory() ? "folder" : "file")
{
}

// Climbs one level only: if just /a exists, /a/b/c is reported as /a/b and worded as a "file".
juce::File DiskPermissionsFailed::reportedLocation (const juce::File& path)
{
    if (path.getFullPathName().isEmpty() || ! path.exists())
        return path.getParentDirectory();

    return path;
}

std::vector<IssueBase::ButtonDescription> DiskPermissionsFailed::getButtonDescriptions()
{
    // The button captures a copy of the location, so it does not depend on the issue's lifetime.
    return {
        { "Dismiss", [] { return true; } },
        { "Reveal " + locationKind, [locationToReveal = location] {
             revealNearestExisting (locationToReveal);
             return true;
         } },
    };
}

juce::String DiskPermissionsFailed::getTitle() const
{
    return "Incorrect " + locationKind + " permissions";
}

juce::String DiskPermissionsFailed::getMessage() const
{
    return "Please create or add write access permissions to:\n" + location.getFullPathName();
}

void DiskPermissionsFailed::revealNearestExisting (const juce::File& startLocation)
{
    auto item = startLocation;

    // Tests before climbing, so the start location itself can match.
    for (int step = 0; step < maxRevealParentSteps; ++step)
    {
        if (item.getFullPathName().isNotEmpty() && item.exists())
            break;

        item = item.getParentDirectory();
    }

    HVXFolderRevealer::reveal (item);
}
} // namespace HVXIssues
