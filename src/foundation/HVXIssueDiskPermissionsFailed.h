#pragma once

#include "foundation/HVXIssueBase.h"

namespace HVXIssues
{
// A folder or file that the plug-in needs to write but may not. The message names the location,
// and the second button shows it (or its nearest existing ancestor) in the file browser.
class DiskPermissionsFailed : public IssueBase
{
public:
    // A path that is empty or does not exist is reported by its parent folder, whether or not that
    // exists; the wording says "folder" only when the reported location is an existing folder.
    DiskPermissionsFailed (HVXProcessorInterface* processor, const juce::File& path);

    std::vector<ButtonDescription> getButtonDescriptions() override;
    juce::String getTitle() const override;
    juce::String getMessage() const override;

    const juce::File& getLocation() const noexcept { return location; }
    const juce::String& getLocationKind() const noexcept { return locationKind; }

    // Shows the nearest existing one of the location and its next eight ancestors in the file
    // browser; when none of them exists, the eighth ancestor is handed over as it is.
    static void revealNearestExisting (const juce::File& location);

    // How many parent steps the reveal takes at most.
    static constexpr int maxRevealParentSteps = 8;

private:
    static juce::File reportedLocation (const juce::File& path);

    const juce::File location;
    const juce::String locationKind;
};
} // namespace HVXIssues
