/*
 * Turns the service's latest-version reply into stored settings and, for a newer version, an offer
 * to the user. check waits for the network, records the versions and compares them;
 * offerNewerVersion then readies the version's folder and picks the issue to queue. Both run under
 * the one lifeline use taken once the reply is in. The settings are written before the comparison,
 * so they are updated even when no offer follows.
 */
#include "online/HVXCheckForUpdateJob.h"

#include "foundation/HVXDataFolders.h"
#include "foundation/HVXGlobalInfoInterface.h"
#include "foundation/HVXIssueDiskPermissionsFailed.h"
#include "foundation/HVXLogStream.h"
#include "foundation/HVXProcessorInterface.h"
#include "online/HVXCheckForUpdateRequest.h"
#include "online/HVXInstallerFile.h"
#include "online/HVXIssueDownloadNewVersion.h"
#include "online/HVXIssueInstallNewVersion.h"
#include "online/HVXUpdateFlow.h"
#include "online/HVXUpdateReply.h"
#include "online/HVXVersionRecords.h"

HVXCheckForUpdateJob::HVXCheckForUpdateJob (HVXProcessorInterface* processor)
    : HVXThreadPoolJobBase (jobName),
      HVXProcessorAccess (processor)
{
    poolIndex = 0;
}

HVXCheckForUpdateJob::~HVXCheckForUpdateJob() = default;

std::shared_ptr<HVXThreadPoolJobBase> HVXCheckForUpdateJob::create (HVXProcessorInterface* processor)
{
    return std::make_shared<HVXCheckForUpdateJob> (processor);
}

juce::ThreadPoolJob::JobStatus HVXCheckForUpdateJob::runJob()
{
    check();
    return jobHasFinished;
}

void HVXCheckForUpdateJob::log (LogLevel level, const juce::String& text) const
{
    if (processorInterface != nullptr)
        processorInterface->getOrCreateLogger() << level << "[Update Check] " << text;
}

void HVXCheckForUpdateJob::check()
{
    // The processor is reached only inside uses of the lifeline, never across the network wait.
    std::unique_ptr<HVXCheckForUpdateRequest> request;

    if (const auto use = useProcessor())
        request = std::make_unique<HVXCheckForUpdateRequest> (processorInterface);
    else
        return;

    const auto response = request->perform();
    // Held until the method returns, so log and offerNewerVersion can use processorInterface
    // without taking a use of their own.
    const auto use = useProcessor();

    if (! use || ! response.isSuccessful())
        return;

    const auto reply = HVXUpdateReply::parse (response.text.value_or (juce::String()));

    if (! reply.refused.isEmpty())
        log (LogLevel::warn, "reply members not of their form, ignored: " + reply.refused.joinIntoString (", "));

    if (! reply.version.has_value())
    {
        log (LogLevel::warn, reply.isObject ? "the reply names no usable version" : "the reply is not a JSON object");
        return;
    }

    const auto& version = *reply.version;

    // A reply without this member stores noVersion, so a forced version from an earlier reply does
    // not linger. The write has to precede isForced below, which reads the record back.
    hvx::setGlobalString (processorInterface, GlobalSettingsKeys::lastForcedVersion, reply.lastForcedVersion.value_or (hvx::noVersion));

    // Read before the next line overwrites the record; afterwards it would equal the reported
    // version and firstSight could not become true.
    const auto previous = hvx::getLastKnownVersion (processorInterface);
    hvx::setGlobalString (processorInterface, GlobalSettingsKeys::lastKnownVersion, version);

    const auto& running = hvx::getProgramVersion();
    // With 1.4.0 running, 1.5.0 known, 1.6.0 reported and 1.4.2 forced, all three flags are true.
    // At the next check 1.6.0 is already known, so firstSight turns false and the other two stay
    // true.
    const auto firstSight = hvx::compareVersions (previous, version, false);
    const auto isForced = hvx::compareVersions (running, hvx::getLastForcedVersion (processorInterface), false);
    const auto isNewer = hvx::compareVersions (running, version, false);

    if (isNewer)
        offerNewerVersion (reply, version, firstSight, isForced);
}

void HVXCheckForUpdateJob::offerNewerVersion (const HVXUpdateReply& reply, const juce::String& version,
                                              bool firstSight, bool isForced)
{
    // The version comes from the server and names a folder: nothing is written for one that could
    // lead anywhere else.
    if (! hvx::isPathSafeVersion (version))
    {
        log (LogLevel::warn, "the reported version cannot name a folder: " + version.quoted());
        return;
    }

    // Tested before the disk is touched, so a reply without release notes leaves an existing
    // folder as it was.
    if (! reply.changelog.has_value())
    {
        log (LogLevel::warn, "the reply for version " + version + " has no release notes");
        return;
    }

    const auto versionFolder = hvx::getVersionFolder (version);
    versionFolder.createDirectory();

    const auto installer = hvx::getInstallerFile (version);

    // A leftover that cannot be deleted ends the offer here: the user gets the permissions issue
    // instead, and no release notes are written.
    if (! removeStaleFiles (versionFolder, installer))
    {
        HVXUpdateFlow::queueIssue (processorInterface,
                                   std::make_shared<HVXIssues::DiskPermissionsFailed> (processorInterface, versionFolder),
                                   true, true);
        return;
    }

    // Must follow the cleanup, which spares only the installer and would delete notes written
    // earlier.
    hvx::getChangelogFile (version).replaceWithText (*reply.changelog);

    std::shared_ptr<HVXIssues::IssueBase> offer;

    if (installer.existsAsFile())
        offer = std::make_shared<HVXIssues::InstallNewVersion> (processorInterface, installer, version, isForced);
    else
        offer = std::make_shared<HVXIssues::DownloadNewVersion> (processorInterface, version, isForced);

    HVXUpdateFlow::queueIssue (processorInterface, std::move (offer), firstSight || isForced, true);
}

bool HVXCheckForUpdateJob::removeStaleFiles (const juce::File& versionFolder, const juce::File& installer)
{
    for (const auto& entry : juce::RangedDirectoryIterator (versionFolder, false, "*", juce::File::findFiles))
    {
        const auto file = entry.getFile();

        // Compared without regard to case, so an installer whose name on disk differs only in case
        // is kept.
        if (file.getFullPathName().equalsIgnoreCase (installer.getFullPathName()))
            continue;

        // A failed delete counts only while the file is still there. The first such file stops the
        // loop, with earlier ones already gone.
        if (! file.deleteFile() && file.exists())
            return false;
    }

    return true;
}
