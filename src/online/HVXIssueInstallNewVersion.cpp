/*
 * Presents an installer that is on disk and leads on to the confirmation step. Install clears the
 * ignored version and queues InstallNewVersionConfirm with the same file, version and forced flag;
 * Ignore records the version and hides the popup. The file is not checked here, since the
 * confirmation does that when its own button is pressed.
 */
#include "online/HVXIssueInstallNewVersion.h"

#include "foundation/HVXActionableIssueManagerInterface.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSharedVocabulary.h"
#include "online/HVXIssueForcedVersionDownloadNotification.h"
#include "online/HVXIssueInstallNewVersionConfirm.h"
#include "online/HVXUpdateFlow.h"
#include "online/HVXVersionRecords.h"

namespace HVXIssues
{
InstallNewVersion::InstallNewVersion (HVXProcessorInterface* processor, juce::File installerFile,
                                      juce::String versionToOffer, bool isForcedUpdate)
    : IssueBase (processor),
      installer (std::move (installerFile)),
      version (std::move (versionToOffer)),
      forced (isForcedUpdate)
{
    // Building a forced offer has a side effect on the issue queue, so construct one only when the
    // download has ended. A null processor or a missing issue manager just skips the removal.
    if (forced && processor != nullptr)
        if (auto* issues = processor->getActionableIssueManager())
            issues->removeIssuesOfType<ForcedVersionDownloadNotification>();
}

std::vector<IssueBase::ButtonDescription> InstallNewVersion::getButtonDescriptions()
{
    auto* processor = processorInterface;

    // Everything the callback needs is copied into it, so pressing the button does not depend on
    // this object, which may be replaced in the queue.
    ButtonDescription install { "Install", [processor, installerFile = installer, versionToOffer = version, isForcedUpdate = forced] {
                                   hvx::resetLastIgnoredVersion (processor);
                                   HVXUpdateFlow::queueIssue (processor,
                                                              std::make_shared<InstallNewVersionConfirm> (processor, installerFile, versionToOffer, isForcedUpdate),
                                                              false, false);
                                   // True lets this offer go, as the confirmation queued above
                                   // takes its place.
                                   return true;
                               } };

    if (forced)
        return { install };

    ButtonDescription ignore { "Ignore", [processor] {
                                  hvx::ignoreLastKnownVersion (processor);
                                  HVXUpdateFlow::postMessage (processor, MessageNames::hideActionableIssuePopup);
                                  // False leaves the offer queued, unlike Install; only the popup
                                  // is hidden, and the recorded version makes the offer invalid.
                                  return false;
                              } };

    return { ignore, install };
}

juce::String InstallNewVersion::getTitle() const
{
    return forced ? "Update required" : "New update available";
}

juce::String InstallNewVersion::getMessage() const
{
    return forced ? juce::String ("Please install the new version.") : "Version " + version + " is ready to install.";
}

IssueBase::Icon InstallNewVersion::getIcon() const
{
    return forced ? HVXUpdateFlow::forcedOfferIcon() : HVXUpdateFlow::optionalOfferIcon();
}

bool InstallNewVersion::isCritical() const
{
    return forced;
}

bool InstallNewVersion::isStillValid() const
{
    return HVXUpdateFlow::isOfferStillValid (processorInterface);
}

bool InstallNewVersion::hasChangelog() const
{
    return true;
}
} // namespace HVXIssues
