#pragma once

#include "foundation/HVXIssueNotification.h"

namespace HVXIssues
{
// Shown while the installer of a required update downloads. It has no button: the download's
// end removes it, by offering the install or, when the download failed, the download again.
class ForcedVersionDownloadNotification : public Notification
{
public:
    explicit ForcedVersionDownloadNotification (HVXProcessorInterface* processor);

    std::vector<ButtonDescription> getButtonDescriptions() override;
};
} // namespace HVXIssues
