#pragma once

#include "foundation/HVXIssueNotification.h"

namespace HVXIssues
{
// The last step of the update flow, after the installer has been shown to the user: quit the host
// and run the installer. For a required update it has no button and stays; otherwise "Dismiss"
// closes it.
class ForcedVersionInstallerPopup : public Notification
{
public:
    ForcedVersionInstallerPopup (HVXProcessorInterface* processor, bool forced);

    std::vector<ButtonDescription> getButtonDescriptions() override;

    bool isForced() const noexcept { return forced; }

private:
    const bool forced;
};
} // namespace HVXIssues
