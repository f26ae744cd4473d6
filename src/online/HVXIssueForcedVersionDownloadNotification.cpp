/*
 * Hands fixed texts to Notification and replaces its buttons with an empty list, so the user
 * cannot close it while the download runs.
 */
#include "online/HVXIssueForcedVersionDownloadNotification.h"

#include "online/HVXUpdateFlow.h"

namespace HVXIssues
{
ForcedVersionDownloadNotification::ForcedVersionDownloadNotification (HVXProcessorInterface* processor)
    : Notification (processor, "Download In Progress", "Please Wait", {}, HVXUpdateFlow::downloadInProgressIcon())
{
}

std::vector<IssueBase::ButtonDescription> ForcedVersionDownloadNotification::getButtonDescriptions()
{
    return {};
}
} // namespace HVXIssues
