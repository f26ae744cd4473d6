#pragma once

#include "foundation/HVXIssueBase.h"

namespace HVXIssues
{
// The web service could not be reached. Raised by the request manager when the connection state
// turns offline, removed when it turns online again; its one button, "Dismiss", closes it.
class ConnectionFailed : public IssueBase
{
public:
    explicit ConnectionFailed (HVXProcessorInterface* processor);

    std::vector<ButtonDescription> getButtonDescriptions() override;
    juce::String getTitle() const override;
    juce::String getMessage() const override;
    juce::String getQuestion() const override;
};
} // namespace HVXIssues
