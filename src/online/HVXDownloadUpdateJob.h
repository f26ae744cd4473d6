#pragma once

#include "foundation/HVXLogFile.h"
#include "foundation/HVXProcessorAccess.h"
#include "foundation/HVXThreadPoolJobBase.h"

#include <memory>

class HVXDownloadRequest;
class HVXThreadPoolManagerInterface;
struct HVXRequestResponse;

// The installer download, started by the "Download" button of the download offer as a worker job
// ("Update Job", pool 0). It repeats the update check, downloads the installer of the version the
// service names into that version's folder (unless it is there already), announces start and end
// with "INSTALLER_DOWNLOAD_STARTED" and "INSTALLER_DOWNLOAD_FINISHED", and queues the install
// offer with its popup. The program never runs the installer.
//
// The version names a folder and a file, so a version that is not three groups of digits ends the
// job before any path is built; the download address is taken only with https or on the configured
// service's own scheme and host. When a required update's download cannot be completed, the
// "Download In Progress" notification is replaced by the download offer, so that the user is never
// left with a notification that cannot be closed and can try again.
class HVXDownloadUpdateJob : public HVXThreadPoolJobBase,
                             public HVXProcessorAccess
{
public:
    explicit HVXDownloadUpdateJob (HVXProcessorInterface* processor);
    ~HVXDownloadUpdateJob() override;

    JobStatus runJob() override;

    // Whether a download job of the processor is running at this moment (one still waiting in its
    // pool does not count). The editor polls it to show that a download is under way.
    static bool isDownloadUpdateJobRunning (HVXProcessorInterface* processor);

    static constexpr const char* jobName = "Update Job";

private:
    // The version whose installer is being downloaded, and whether it is a required update.
    struct Offer
    {
        juce::String version;
        bool isForced = false;
    };

    void download();
    // Everything between the repeated check and the download (inside one use of the processor):
    // the download request, or null when the job ends here.
    std::unique_ptr<HVXDownloadRequest> prepareDownload (const HVXRequestResponse& response, Offer& offer);
    void complete (const juce::File& installer, const juce::String& version, bool isForced);
    // Ends a download that did not bring the installer: a required update's notification gives way
    // to the download offer again.
    void recoverFromFailure (const juce::String& version, bool isForced);
    // Whether the running version is below the lowest supported one the settings record.
    bool isForcedByRecords() const;
    void log (LogLevel level, const juce::String& text) const;

    JUCE_DECLARE_NON_COPYABLE (HVXDownloadUpdateJob)
};
