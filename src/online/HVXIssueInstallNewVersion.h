#pragma once

#include "foundation/HVXIssueBase.h"

namespace HVXIssues
{
// The offer to install a downloaded installer, raised by the update check when the installer is
// already on disk and by the download when it has finished. "Install" asks for confirmation;
// "Ignore" (optional offers only) records the latest known version as ignored. Building a forced
// offer removes the "Download In Progress" notification, whose download has ended.
class InstallNewVersion : public IssueBase
{
public:
    InstallNewVersion (HVXProcessorInterface* processor, juce::File installer, juce::String version, bool forced);

    std::vector<ButtonDescription> getButtonDescriptions() override;
    juce::String getTitle() const override;
    juce::String getMessage() const override;
    Icon getIcon() const override;
    bool isCritical() const override;
    bool isStillValid() const override;
    bool hasChangelog() const override;

    const juce::File& getInstaller() const noexcept { return installer; }
    const juce::String& getVersion() const noexcept { return version; }
    bool isForced() const noexcept { return forced; }

private:
    const juce::File installer;
    const juce::String version;
    const bool forced;
};
} // namespace HVXIssues
