#include "plugin/HVXPresetIssues.h"

#include "foundation/HVXFolderRevealer.h"
#include "foundation/HVXIssueNotification.h"
#include "foundation/HVXIssueYesNo.h"
#include "online/HVXUpdateFlow.h"
#include "online/HVXVersionRecords.h"
#include "plugin/HVXPresetTreeKeys.h"

namespace hvx
{
namespace
{
juce::String quoted (const juce::String& text)
{
    return "\"" + text + "\"";
}
} // namespace

std::shared_ptr<HVXIssues::IssueBase> makeUpdateRequiredIssue (HVXProcessorInterface* processor,
                                                               const juce::String& presetVersion)
{
    // A version that is not well-formed names nothing a user could install, and may be any text.
    const auto needed = hvx::isPathSafeVersion (presetVersion)
                            ? PresetProductInfo::productName + " v" + presetVersion.upToFirstOccurrenceOf (".", false, false) + " or later"
                            : "a newer version of " + PresetProductInfo::productName;

    return std::make_shared<HVXIssues::Notification> (
        processor, "Update required", "This preset requires " + needed + " to load.",
        "Please update and try again.", HVXUpdateFlow::optionalOfferIcon());
}

std::shared_ptr<HVXIssues::IssueBase> makePresetFileMissingIssue (HVXProcessorInterface* processor,
                                                                  const juce::File& file)
{
    return std::make_shared<HVXIssues::Notification> (
        processor, "Unable to locate preset file", quoted (file.getFileName()),
        "Please check if preset exists and try again.", HVXIssues::IssueBase::warningIcon());
}

std::shared_ptr<HVXIssues::IssueBase> makePresetFileUnreadableIssue (HVXProcessorInterface* processor,
                                                                     const juce::File& file)
{
    return std::make_shared<HVXIssues::YesNo> (
        processor, "Error loading preset",
        quoted (file.getFileName()) + " is either corrupted or unknown file format.",
        "Would you like to reveal the file?",
        [file] { HVXFolderRevealer::reveal (file); },
        nullptr, "Yes", "No");
}
} // namespace hvx
