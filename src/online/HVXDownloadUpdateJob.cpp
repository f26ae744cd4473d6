/*
 * Repeats the version query, fetches the installer the reply names and turns the outcome into an
 * issue. download goes through query, preparation and transfer, taking a separate lifeline use
 * whenever it needs the processor. prepareDownload returns a ready request, or null once it has
 * settled the matter itself through complete or recoverFromFailure. The Offer it fills carries
 * version and forced flag across the transfer for the failure path, while the success callback
 * holds its own copies.
 */
#include "online/HVXDownloadUpdateJob.h"

#include "foundation/HVXActionableIssueManagerInterface.h"
#include "foundation/HVXGlobalInfoInterface.h"
#include "foundation/HVXLogStream.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSharedVocabulary.h"
#include "foundation/HVXThreadPoolManagerInterface.h"
#include "online/HVXCheckForUpdateRequest.h"
#include "online/HVXDownloadRequest.h"
#include "online/HVXInstallerFile.h"
#include "online/HVXIssueDownloadNewVersion.h"
#include "online/HVXIssueForcedVersionDownloadNotification.h"
#include "online/HVXIssueInstallNewVersion.h"
#include "online/HVXServiceAddress.h"
#include "online/HVXUpdateFlow.h"
#include "online/HVXUpdateReply.h"
#include "online/HVXVersionRecords.h"

HVXDownloadUpdateJob::HVXDownloadUpdateJob (HVXProcessorInterface* processor)
    : HVXThreadPoolJobBase (jobName),
      HVXProcessorAccess (processor)
{
    poolIndex = 0;
}

HVXDownloadUpdateJob::~HVXDownloadUpdateJob() = default;

bool HVXDownloadUpdateJob::isDownloadUpdateJobRunning (HVXProcessorInterface* processor)
{
    auto* pools = processor != nullptr ? processor->getThreadPoolManager() : nullptr;

    // Jobs are recognised by their type, not their name. Without a processor or a pool manager the
    // answer is false.
    return pools != nullptr
           && pools->isJobRunning ([] (const HVXThreadPoolJobBase& job) { return dynamic_cast<const HVXDownloadUpdateJob*> (&job) != nullptr; });
}

juce::ThreadPoolJob::JobStatus HVXDownloadUpdateJob::runJob()
{
    download();
    return jobHasFinished;
}

void HVXDownloadUpdateJob::log (LogLevel level, const juce::String& text) const
{
    if (processorInterface != nullptr)
        processorInterface->getOrCreateLogger() << level << "[Update Download] " << text;
}

void HVXDownloadUpdateJob::download()
{
    // The processor is reached only inside uses of the lifeline, never across a network wait.
    std::unique_ptr<HVXCheckForUpdateRequest> check;

    if (const auto use = useProcessor())
        check = std::make_unique<HVXCheckForUpdateRequest> (processorInterface);
    else
        return;

    const auto response = check->perform();

    std::unique_ptr<HVXDownloadRequest> request;
    Offer offer;

    if (const auto use = useProcessor())
        request = prepareDownload (response, offer);

    // Null means either that the processor is gone or that prepareDownload has already dealt with
    // the outcome, so nothing is left to do.
    if (request == nullptr)
        return;

    // Success is handled by the onSuccess callback set in prepareDownload, which leaves only
    // failure to handle here.
    const auto downloaded = request->perform().isSuccessful();

    if (const auto use = useProcessor(); use && ! downloaded)
        recoverFromFailure (offer.version, offer.isForced);
}

// Needs the caller's lifeline use for its whole run, since it uses processorInterface throughout.
// offer is filled only when a request is returned.
std::unique_ptr<HVXDownloadRequest> HVXDownloadUpdateJob::prepareDownload (const HVXRequestResponse& response, Offer& offer)
{
    if (! response.isSuccessful())
    {
        // With no reply to go by, the stored records supply both the version to offer again and
        // whether it is forced.
        recoverFromFailure (hvx::getLastKnownVersion (processorInterface), isForcedByRecords());
        return nullptr;
    }

    const auto reply = HVXUpdateReply::parse (response.text.value_or (juce::String()));

    if (! reply.refused.isEmpty())
        log (LogLevel::warn, "reply members not of their form, ignored: " + reply.refused.joinIntoString (", "));

    // Any JSON object updates the record, even one that names no version; a reply of another kind
    // leaves it alone. This comes before isForcedByRecords, which reads the record.
    if (reply.isObject)
        hvx::setGlobalString (processorInterface, GlobalSettingsKeys::lastForcedVersion,
                              reply.lastForcedVersion.value_or (hvx::noVersion));

    const auto isForced = isForcedByRecords();

    if (! reply.version.has_value() || ! reply.downloadAddress.has_value())
    {
        log (LogLevel::warn, reply.isObject ? "the reply names no version or no download address" : "the reply is not a JSON object");
        // The reply gave no complete offer, so the last known version stands in for it, with the
        // forced flag just refreshed.
        recoverFromFailure (hvx::getLastKnownVersion (processorInterface), isForced);
        return nullptr;
    }

    const auto& version = *reply.version;

    if (! hvx::isPathSafeVersion (version))
    {
        log (LogLevel::warn, "the reported version cannot name a folder: " + version.quoted());
        recoverFromFailure (hvx::getLastKnownVersion (processorInterface), isForced);
        return nullptr;
    }

    const auto installer = hvx::getInstallerFile (version);

    // An installer already on disk completes the job without a transfer, so the started message is
    // not posted, though complete still posts the finished one.
    if (installer.existsAsFile())
    {
        complete (installer, version, isForced);
        return nullptr;
    }

    const auto& address = *reply.downloadAddress;

    if (! HVXDownloadRequest::isAcceptableAddress (address, HVXServiceAddress::getBaseAddress (processorInterface)))
    {
        log (LogLevel::warn, "download address refused, it is neither https nor the service's own: " + address.quoted());
        // From here on the reply's own version has passed its checks, so the renewed offer names
        // it rather than the last known one.
        recoverFromFailure (version, isForced);
        return nullptr;
    }

    auto request = std::make_unique<HVXDownloadRequest> (processorInterface);
    request->initialize (address, installer);
    // Installer, version and flag are captured by value because these locals are gone by the time
    // download performs the request.
    request->onSuccess = [this, installer, version, isForced] (const HVXRequestResponse&) { complete (installer, version, isForced); };

    HVXUpdateFlow::postMessage (processorInterface, MessageNames::installerDownloadStarted);
    offer = { version, isForced };
    return request;
}

bool HVXDownloadUpdateJob::isForcedByRecords() const
{
    // Running 1.4.0 with 1.5.0 forced gives true; running 1.5.0 gives false, as does a record that
    // is not three dotted parts.
    return hvx::compareVersions (hvx::getProgramVersion(), hvx::getLastForcedVersion (processorInterface), false);
}

// Reached both after a transfer and when the installer was already present, so it cannot assume
// that a notification or a started message came before.
void HVXDownloadUpdateJob::complete (const juce::File& installer, const juce::String& version, bool isForced)
{
    HVXUpdateFlow::postMessage (processorInterface, MessageNames::installerDownloadFinished);

    // The download has ended, whatever the service now says about forcing: no "Download In
    // Progress" notification may outlive it.
    if (processorInterface != nullptr)
        if (auto* issues = processorInterface->getActionableIssueManager())
            issues->removeIssuesOfType<HVXIssues::ForcedVersionDownloadNotification>();

    HVXUpdateFlow::queueIssue (processorInterface,
                               std::make_shared<HVXIssues::InstallNewVersion> (processorInterface, installer, version, isForced),
                               true, true);
}

void HVXDownloadUpdateJob::recoverFromFailure (const juce::String& version, bool isForced)
{
    auto* issues = processorInterface != nullptr ? processorInterface->getActionableIssueManager() : nullptr;

    if (issues == nullptr)
        return;

    // Only a required update's download leaves a notification behind; an optional download that
    // failed leaves nothing to mend.
    auto hadNotification = false;

    // Looked for before the removal below, since afterwards nothing would show that a required
    // download had been under way.
    for (const auto& issue : issues->getIssues())
        hadNotification = hadNotification || dynamic_cast<const HVXIssues::ForcedVersionDownloadNotification*> (issue.get()) != nullptr;

    if (! hadNotification)
        return;

    // The progress notification gives way to a new download offer, so the user can start the
    // download again.
    issues->removeIssuesOfType<HVXIssues::ForcedVersionDownloadNotification>();
    issues->addIssue (std::make_shared<HVXIssues::DownloadNewVersion> (processorInterface, version, isForced), true, true);
}
