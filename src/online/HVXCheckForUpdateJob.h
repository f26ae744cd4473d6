#pragma once

#include "foundation/HVXLogFile.h"
#include "foundation/HVXProcessorAccess.h"
#include "foundation/HVXThreadPoolJobBase.h"

#include <memory>

struct HVXUpdateReply;

// The update check, run once per processor as a worker job ("Update Job", pool 0). It asks the web
// service for the latest version, records the version settings, and when that version is newer
// than the running one prepares its folder under "Updates" (stale files removed, fresh release
// notes) and queues the install offer when the installer is already there, else the download offer.
// An optional offer pops up only the first time a version is reported; a forced one every time.
// It downloads nothing itself.
//
// A reply that is not a JSON object, or that lacks a member the check needs, ends it quietly with
// a log line. A version is used in a path only when it is three non-empty groups of digits.
class HVXCheckForUpdateJob : public HVXThreadPoolJobBase,
                             public HVXProcessorAccess
{
public:
    explicit HVXCheckForUpdateJob (HVXProcessorInterface* processor);
    ~HVXCheckForUpdateJob() override;

    JobStatus runJob() override;

    // The factory the processor's services launch the check with.
    static std::shared_ptr<HVXThreadPoolJobBase> create (HVXProcessorInterface* processor);

    static constexpr const char* jobName = "Update Job";

private:
    void check();
    void offerNewerVersion (const HVXUpdateReply& reply, const juce::String& version, bool firstSight, bool isForced);
    // Deletes every file directly inside the version folder but the installer; answers false when
    // one that cannot be deleted remains.
    bool removeStaleFiles (const juce::File& versionFolder, const juce::File& installer);
    void log (LogLevel level, const juce::String& text) const;

    JUCE_DECLARE_NON_COPYABLE (HVXCheckForUpdateJob)
};
