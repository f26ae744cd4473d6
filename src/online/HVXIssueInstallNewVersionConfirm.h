#pragma once

#include "foundation/HVXIssueBase.h"

namespace HVXIssues
{
// Asks the user to quit the host once installing begins. "Continue" shows the installer in the
// system's file browser (the program never starts it) and raises the "Update In Progress" popup;
// when the installer has gone meanwhile, it offers the download again instead. "Cancel" (optional
// updates only) goes back to the install offer.
class InstallNewVersionConfirm : public IssueBase
{
public:
    InstallNewVersionConfirm (HVXProcessorInterface* processor, juce::File installer, juce::String version, bool forced);

    std::vector<ButtonDescription> getButtonDescriptions() override;
    juce::String getTitle() const override;
    juce::String getMessage() const override;

    const juce::File& getInstaller() const noexcept { return installer; }
    const juce::String& getVersion() const noexcept { return version; }
    bool isForced() const noexcept { return forced; }

private:
    const juce::File installer;
    const juce::String version;
    const bool forced;
};
} // namespace HVXIssues
