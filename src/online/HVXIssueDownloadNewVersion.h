#pragma once

#include "foundation/HVXIssueBase.h"

namespace HVXIssues
{
// The offer to download the installer of a newer version, raised by the update check when the
// installer is not on disk. A forced offer (the running version is no longer supported) is
// critical and has only "Download"; an optional one also has "Ignore". "Download" starts the
// installer download (with a buttonless "Download In Progress" notification for a forced update);
// "Ignore" records the latest known version as ignored and leaves the offer queued but invalid.
class DownloadNewVersion : public IssueBase
{
public:
    DownloadNewVersion (HVXProcessorInterface* processor, juce::String version, bool forced);

    std::vector<ButtonDescription> getButtonDescriptions() override;
    juce::String getTitle() const override;
    juce::String getMessage() const override;
    Icon getIcon() const override;
    bool isCritical() const override;
    bool isStillValid() const override;
    bool hasChangelog() const override;

    const juce::String& getVersion() const noexcept { return version; }
    bool isForced() const noexcept { return forced; }

private:
    const juce::String version;
    const bool forced;
};
} // namespace HVXIssues
