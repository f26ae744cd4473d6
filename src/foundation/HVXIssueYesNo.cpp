#include "foundation/HVXIssueYesNo.h"

namespace HVXIssues
{
YesNo::YesNo (HVXProcessorInterface* processor, juce::String titleToUse, juce::String messageToUse,
              juce::String questionToUse, std::function<void()> onYesToUse,
              std::function<void()> onNoToUse, juce::String yesTextToUse, juce::String noTextToUse)
    : IssueBase (processor),
      title (std::move (titleToUse)),
      message (std::move (messageToUse)),
      question (std::move (questionToUse)),
      onYes (std::move (onYesToUse)),
      onNo (std::move (onNoToUse)),
      yesText (std::move (yesTextToUse)),
      noText (std::move (noTextToUse)),
      icon (warningIcon())
{
    // Every question needs its first action; only the second may be left out.
    jassert (onYes != nullptr);
}

std::vector<IssueBase::ButtonDescription> YesNo::getButtonDescriptions()
{
    // The callbacks hold copies of the actions, so a button outlives the issue safely.
    return {
        { yesText, [action = onYes] {
             // A missing first action is a raiser's mistake; it must not end the host.
             if (action)
                 action();

             return true;
         } },
        { noText, [action = onNo] {
             if (action)
                 action();

             return true;
         } },
    };
}

juce::String YesNo::getTitle() const
{
    return title;
}

juce::String YesNo::getMessage() const
{
    return message;
}

juce::String YesNo::getQuestion() const
{
    return question;
}

IssueBase::Icon YesNo::getIcon() const
{
    return icon;
}

bool YesNo::isCritical() const
{
    return true;
}

bool YesNo::isStillValid() const
{
    return true;
}

bool YesNo::hasChangelog() const
{
    return false;
}
} // namespace HVXIssues
