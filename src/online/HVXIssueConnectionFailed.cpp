/*
 * Supplies fixed texts and one button for a lost connection; no state is involved.
 */
#include "online/HVXIssueConnectionFailed.h"

namespace HVXIssues
{
ConnectionFailed::ConnectionFailed (HVXProcessorInterface* processor)
    : IssueBase (processor)
{
}

std::vector<IssueBase::ButtonDescription> ConnectionFailed::getButtonDescriptions()
{
    // Returning true lets the issue be closed; the button has nothing else to do.
    return { { "Dismiss", [] { return true; } } };
}

juce::String ConnectionFailed::getTitle() const
{
    return "Connection failed";
}

juce::String ConnectionFailed::getMessage() const
{
    return "Please check your internet connection.";
}

juce::String ConnectionFailed::getQuestion() const
{
    return {};
}
} // namespace HVXIssues
