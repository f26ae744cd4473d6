/*
 * Stands between the install offer and the final notice. Continue looks for the installer at the
 * moment of the press and goes on to the notice or back to the download offer; Cancel rebuilds the
 * install offer. Each path queues its successor before returning true, so the update flow always
 * has a next step when this issue closes.
 */
#include "online/HVXIssueInstallNewVersionConfirm.h"

#include "foundation/HVXFolderRevealer.h"
#include "foundation/HVXSharedVocabulary.h"
#include "online/HVXIssueDownloadNewVersion.h"
#include "online/HVXIssueForcedVersionInstallerPopup.h"
#include "online/HVXIssueInstallNewVersion.h"
#include "online/HVXUpdateFlow.h"

namespace HVXIssues
{
InstallNewVersionConfirm::InstallNewVersionConfirm (HVXProcessorInterface* processor, juce::File installerFile,
                                                    juce::String versionToOffer, bool isForcedUpdate)
    : IssueBase (processor),
      installer (std::move (installerFile)),
      version (std::move (versionToOffer)),
      forced (isForcedUpdate)
{
}

std::vector<IssueBase::ButtonDescription> InstallNewVersionConfirm::getButtonDescriptions()
{
    auto* processor = processorInterface;

    // File, version and flag are copied into the callback, so it can build the next issue without
    // reading this one.
    ButtonDescription proceed { "Continue", [processor, installerFile = installer, versionToOffer = version, isForcedUpdate = forced] {
                                   // An installer that has gone is offered for download again rather than shown as installing.
                                   if (! installerFile.existsAsFile())
                                   {
                                       // The forced flag is passed on, so a required update
                                       // remains required when its download is offered again.
                                       HVXUpdateFlow::queueIssue (processor, std::make_shared<DownloadNewVersion> (processor, versionToOffer, isForcedUpdate),
                                                                  true, true);
                                       return true;
                                   }

                                   // The notice is queued before the file browser opens, so the
                                   // instruction to quit the host is already in place when the
                                   // user turns to the installer.
                                   HVXUpdateFlow::queueIssue (processor, std::make_shared<ForcedVersionInstallerPopup> (processor, isForcedUpdate),
                                                              false, false);
                                   HVXFolderRevealer::reveal (installerFile);
                                   return true;
                               } };

    // A required update cannot be cancelled, which is why the Cancel callback below can pass a
    // plain false as the forced flag.
    if (forced)
        return { proceed };

    ButtonDescription cancel { "Cancel", [processor, installerFile = installer, versionToOffer = version] {
                                  HVXUpdateFlow::queueIssue (processor, std::make_shared<InstallNewVersion> (processor, installerFile, versionToOffer, false),
                                                             false, false);
                                  // The rebuilt offer stays queued, but its popup is hidden, so
                                  // cancelling does not confront the user with it at once.
                                  HVXUpdateFlow::postMessage (processor, MessageNames::hideActionableIssuePopup);
                                  return true;
                              } };

    return { cancel, proceed };
}

juce::String InstallNewVersionConfirm::getTitle() const
{
    return "DAW Restart Required";
}

juce::String InstallNewVersionConfirm::getMessage() const
{
    return "Please quit your DAW once installation begins.";
}
} // namespace HVXIssues
