#pragma once

#include "foundation/HVXIssueBase.h"

#include <memory>

// The small steps the update check, the installer download and the update issues share: queueing
// an issue, posting a message with four empty values, starting the download job, and the icons
// and validity test of the update offers. All of them do nothing without a processor or without
// the manager they need.
class HVXUpdateFlow
{
public:
    static void queueIssue (HVXProcessorInterface* processor, std::shared_ptr<HVXIssues::IssueBase> issue,
                            bool showPopup, bool announce);
    static void postMessage (HVXProcessorInterface* processor, const juce::String& name);

    // Hands a new installer-download job to the thread-pool manager, without start or finish message.
    static void startDownloadJob (HVXProcessorInterface* processor);

    // An offer stays valid (counts for the notification badge) unless the user has ignored the
    // latest known version or a later one.
    static bool isOfferStillValid (HVXProcessorInterface* processor);

    static HVXIssues::IssueBase::Icon forcedOfferIcon() noexcept;        // warning triangle, 48 by 45
    static HVXIssues::IssueBase::Icon optionalOfferIcon() noexcept;      // bell, 38 by 45
    static HVXIssues::IssueBase::Icon downloadInProgressIcon() noexcept; // paper plane, 330 by 70

private:
    HVXUpdateFlow() = delete;
};
