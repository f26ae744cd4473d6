/*
 * Asks the user to quit the host, with the forced flag choosing between the warning and the bell
 * icon.
 */
#include "online/HVXIssueForcedVersionInstallerPopup.h"

namespace HVXIssues
{
ForcedVersionInstallerPopup::ForcedVersionInstallerPopup (HVXProcessorInterface* processor, bool isForcedUpdate)
    : Notification (processor, "Update In Progress", "Continue with installation after quitting your DAW.",
                    "Please quit your DAW now.", isForcedUpdate ? warningIcon() : bellIcon()),
      forced (isForcedUpdate)
{
}

std::vector<IssueBase::ButtonDescription> ForcedVersionInstallerPopup::getButtonDescriptions()
{
    // Without a button the user cannot close a required update's notice.
    if (forced)
        return {};

    return Notification::getButtonDescriptions();
}
} // namespace HVXIssues
