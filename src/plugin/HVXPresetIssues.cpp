/*
 * Builds the message objects that tell the user why a preset did not load. Each function returns a
 * new shared issue and keeps no reference to it. Two of them are plain notifications, while the
 * one for an unreadable file asks a question and carries the action for its answer.
 */
#include "plugin/HVXPresetIssues.h"

#include "foundation/HVXFolderRevealer.h"
#include "foundation/HVXIssueNotification.h"
#include "foundation/HVXIssueYesNo.h"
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
    // The gate refuses only versions of digits and dots, so the major part is a number to name.
    const auto majorVersion = presetVersion.upToFirstOccurrenceOf (".", false, false);

    // The major part is the text before the first dot: "10.4.2" is shown as "v10", and a version
    // without a dot, such as "3", is kept whole.
    return std::make_shared<HVXIssues::Notification> (
        processor, "Update required",
        "This preset requires " + PresetProductInfo::productName + " v" + majorVersion + " or later to load.",
        "Please update and try again.", HVXIssues::IssueBase::bellIcon());
}

std::shared_ptr<HVXIssues::IssueBase> makePresetFileMissingIssue (HVXProcessorInterface* processor,
                                                                  const juce::File& file)
{
    // An empty path has an empty file name, so the message then shows just the pair of quotes.
    return std::make_shared<HVXIssues::Notification> (
        processor, "Unable to locate preset file", quoted (file.getFileName()),
        "Please check if preset exists and try again.", HVXIssues::IssueBase::warningIcon());
}

std::shared_ptr<HVXIssues::IssueBase> makePresetFileUnreadableIssue (HVXProcessorInterface* processor,
                                                                     const juce::File& file)
{
    // The lambda copies the file, because the answer may come after the caller's reference has
    // ended.
    return std::make_shared<HVXIssues::YesNo> (
        processor, "Error loading preset",
        quoted (file.getFileName()) + " is either corrupted or unknown file format.",
        "Would you like to reveal the file?",
        [file] { HVXFolderRevealer::reveal (file); },
        nullptr, "Yes", "No");
}
} // namespace hvx
