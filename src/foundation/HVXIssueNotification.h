#pragma once

#include "foundation/HVXIssueBase.h"

namespace HVXIssues
{
// An issue that only informs: its texts and icon are given by the raiser, and its one button,
// "Dismiss", closes it. It is critical, so it takes the popup when it arrives. Subsystems derive
// their own notifications from it and replace the buttons.
class Notification : public IssueBase
{
public:
    Notification (HVXProcessorInterface* processor, juce::String title, juce::String message,
                  juce::String question = {}, Icon icon = bellIcon());

    std::vector<ButtonDescription> getButtonDescriptions() override;
    juce::String getTitle() const override;
    juce::String getMessage() const override;
    juce::String getQuestion() const override;
    Icon getIcon() const override;
    bool isCritical() const override;
    bool isStillValid() const override;
    bool hasChangelog() const override;

protected:
    const Icon icon;
    const juce::String title;
    const juce::String message;
    const juce::String question;
};
} // namespace HVXIssues
