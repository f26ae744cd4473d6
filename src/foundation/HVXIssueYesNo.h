#pragma once

#include "foundation/HVXIssueBase.h"

namespace HVXIssues
{
// A question with two answers that the raiser words and acts on. Either button closes the issue.
// It is critical, so it takes the popup when it arrives; the editor removes every queued yes/no
// question when it closes.
class YesNo : public IssueBase
{
public:
    // onYes is required; onNo may be empty, in which case the second button only closes the issue.
    YesNo (HVXProcessorInterface* processor, juce::String title, juce::String message,
           juce::String question, std::function<void()> onYes, std::function<void()> onNo,
           juce::String yesText, juce::String noText);

    std::vector<ButtonDescription> getButtonDescriptions() override;
    juce::String getTitle() const override;
    juce::String getMessage() const override;
    juce::String getQuestion() const override;
    Icon getIcon() const override;
    bool isCritical() const override;
    bool isStillValid() const override;
    bool hasChangelog() const override;

protected:
    const juce::String title;
    const juce::String message;
    const juce::String question;
    const std::function<void()> onYes;
    const std::function<void()> onNo;
    const juce::String yesText;
    const juce::String noText;
    const Icon icon;
};
} // namespace HVXIssues
