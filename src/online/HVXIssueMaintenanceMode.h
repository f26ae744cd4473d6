#pragma once

#include "foundation/HVXIssueBase.h"

namespace HVXIssues
{
// The web service answered that it is down for maintenance (HTTP 503). Raised by the request
// manager when the connection state turns offline, removed when it turns online again; its one
// button, "Dismiss", closes it.
class MaintenanceMode : public IssueBase
{
public:
    explicit MaintenanceMode (HVXProcessorInterface* processor);

    std::vector<ButtonDescription> getButtonDescriptions() override;
    juce::String getTitle() const override;
    juce::String getMessage() const override;
    juce::String getQuestion() const override;
};
} // namespace HVXIssues
