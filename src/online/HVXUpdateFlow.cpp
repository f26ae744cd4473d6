/*
 * Wraps the managers reached through the processor in single calls that can be made without
 * testing for them first, and supplies the validity test and icons for update offers.
 */
#include "online/HVXUpdateFlow.h"

#include "foundation/HVXActionableIssueManagerInterface.h"
#include "foundation/HVXMessageManagerInterface.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXThreadPoolManagerInterface.h"
#include "online/HVXDownloadUpdateJob.h"
#include "online/HVXVersionRecords.h"

#include "HVXAssets.h"

void HVXUpdateFlow::queueIssue (HVXProcessorInterface* processor, std::shared_ptr<HVXIssues::IssueBase> issue,
                                bool showPopup, bool announce)
{
    if (processor != nullptr)
        if (auto* issues = processor->getActionableIssueManager())
            issues->addIssue (std::move (issue), showPopup, announce);
}

void HVXUpdateFlow::postMessage (HVXProcessorInterface* processor, const juce::String& name)
{
    if (processor != nullptr)
        if (auto* bus = processor->getMessageManager())
            bus->postMessage (name);
}

// The job is created only once a pool manager has been found to take it.
void HVXUpdateFlow::startDownloadJob (HVXProcessorInterface* processor)
{
    if (processor != nullptr)
        if (auto* pools = processor->getThreadPoolManager())
            pools->addJob (std::make_shared<HVXDownloadUpdateJob> (processor), {}, {});
}

bool HVXUpdateFlow::isOfferStillValid (HVXProcessorInterface* processor)
{
    // True only when the ignored version is strictly older than the known one: ignored 1.2.0 with
    // known 1.3.0 is valid, 1.3.0 with 1.3.0 is not. Text that is not three dotted numbers on
    // either side gives false too.
    return hvx::compareVersions (hvx::getLastIgnoredVersion (processor), hvx::getLastKnownVersion (processor), false);
}

// In each icon, data and size must come from the same asset, because the size tells where the data
// ends.
HVXIssues::IssueBase::Icon HVXUpdateFlow::forcedOfferIcon() noexcept
{
    return { HVXAssets::updateIconForced_svg, (std::uint64_t) HVXAssets::updateIconForced_svgSize };
}

HVXIssues::IssueBase::Icon HVXUpdateFlow::optionalOfferIcon() noexcept
{
    return { HVXAssets::updateIcon_svg, (std::uint64_t) HVXAssets::updateIcon_svgSize };
}

HVXIssues::IssueBase::Icon HVXUpdateFlow::downloadInProgressIcon() noexcept
{
    return { HVXAssets::issueIllustrationForcedDownload_svg, (std::uint64_t) HVXAssets::issueIllustrationForcedDownload_svgSize };
}
