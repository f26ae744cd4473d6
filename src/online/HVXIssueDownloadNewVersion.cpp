/*
 * Presents a newer version for download, with texts, icon and buttons chosen by a forced flag that
 * is fixed at construction. Download clears the ignored version and starts the worker job, while
 * Ignore records the version as ignored and hides the popup. Whether the offer still holds is
 * asked of HVXUpdateFlow on each call rather than stored.
 */
#include "online/HVXIssueDownloadNewVersion.h"

#include "foundation/HVXSharedVocabulary.h"
#include "online/HVXIssueForcedVersionDownloadNotification.h"
#include "online/HVXUpdateFlow.h"
#include "online/HVXVersionRecords.h"

namespace HVXIssues
{
DownloadNewVersion::DownloadNewVersion (HVXProcessorInterface* processor, juce::String versionToOffer, bool isForcedUpdate)
    : IssueBase (processor),
      version (std::move (versionToOffer)),
      forced (isForcedUpdate)
{
}

std::vector<IssueBase::ButtonDescription> DownloadNewVersion::getButtonDescriptions()
{
    // The button callbacks copy the pointer and the flag instead of capturing this, so they do not
    // need the issue to exist when pressed. The processor must still exist then.
    auto* processor = processorInterface;
    const auto isForcedUpdate = forced;

    ButtonDescription download { "Download", [processor, isForcedUpdate] {
                                    hvx::resetLastIgnoredVersion (processor);

                                    // Queued before the job starts, so that the notification is
                                    // already there when the job's end has to replace it.
                                    if (isForcedUpdate)
                                        HVXUpdateFlow::queueIssue (processor, std::make_shared<ForcedVersionDownloadNotification> (processor), false, false);

                                    HVXUpdateFlow::startDownloadJob (processor);
                                    return true;
                                } };

    if (forced)
        return { download };

    ButtonDescription ignore { "Ignore", [processor] {
                                  hvx::ignoreLastKnownVersion (processor);
                                  HVXUpdateFlow::postMessage (processor, MessageNames::hideActionableIssuePopup);
                                  // False keeps the offer in the queue; the ignored version
                                  // recorded above is what makes it invalid.
                                  return false;
                              } };

    return { ignore, download };
}

juce::String DownloadNewVersion::getTitle() const
{
    return forced ? "Version " + hvx::getProgramVersion() + " is unsupported." : juce::String ("New update available");
}

juce::String DownloadNewVersion::getMessage() const
{
    return forced ? juce::String ("Please download and install the new version.") : "Version " + version + " is ready to download.";
}

IssueBase::Icon DownloadNewVersion::getIcon() const
{
    return forced ? HVXUpdateFlow::forcedOfferIcon() : HVXUpdateFlow::optionalOfferIcon();
}

bool DownloadNewVersion::isCritical() const
{
    return forced;
}

bool DownloadNewVersion::isStillValid() const
{
    return HVXUpdateFlow::isOfferStillValid (processorInterface);
}

bool DownloadNewVersion::hasChangelog() const
{
    return true;
}
} // namespace HVXIssues
