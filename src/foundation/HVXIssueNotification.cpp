/*
 * Returns the texts and icon it was given at construction, with a single button that closes the
 * issue.
 */
#include "foundation/HVXIssueNotification.h"

namespace HVXIssues
{
// The strings are taken by value and moved into const members, so they stay fixed from here on.
Notification::Notification (HVXProcessorInterface* processor, juce::String titleToUse,
                            juce::String messageToUse, juce::String questionToUse, Icon iconToUse)
    : IssueBase (processor),
      icon (iconToUse),
      title (std::move (titleToUse)),
      message (std::move (messageToUse)),
      question (std::move (questionToUse))
{
}

std::vector<IssueBase::ButtonDescription> Notification::getButtonDescriptions()
{
    return { { "Dismiss", [] { return true; } } };
}

juce::String Notification::getTitle() const
{
    return title;
}

juce::String Notification::getMessage() const
{
    return message;
}

// Replaces the base's general question even when none was given, so the default is an empty
// question.
juce::String Notification::getQuestion() const
{
    return question;
}

IssueBase::Icon Notification::getIcon() const
{
    return icon;
}

bool Notification::isCritical() const
{
    return true;
}

bool Notification::isStillValid() const
{
    return true;
}

bool Notification::hasChangelog() const
{
    return false;
}
} // namespace HVXIssues
