/*
 * Supplies fixed texts and one button for a service under maintenance; no state is involved.
 */
#include "online/HVXIssueMaintenanceMode.h"

namespace HVXIssues
{
MaintenanceMode::MaintenanceMode (HVXProcessorInterface* processor)
    : IssueBase (processor)
{
}

std::vector<IssueBase::ButtonDescription> MaintenanceMode::getButtonDescriptions()
{
    // Returning true lets the issue be closed; the button has nothing else to do.
    return { { "Dismiss", [] { return true; } } };
}

juce::String MaintenanceMode::getTitle() const
{
    return "Maintenance Mode";
}

juce::String MaintenanceMode::getMessage() const
{
    return "We're in maintenance mode, please try again later.";
}

juce::String MaintenanceMode::getQuestion() const
{
    return {};
}
} // namespace HVXIssues
