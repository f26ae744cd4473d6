/*
 * Supplies the defaults an issue has unless its class overrides them: no message, a general
 * question, the warning icon, and neither critical nor with a changelog.
 */
#include "foundation/HVXIssueBase.h"

#include "HVXAssets.h"

namespace HVXIssues
{
IssueBase::IssueBase (HVXProcessorInterface* processor)
    : HVXProcessorAccess (processor)
{
}

IssueBase::~IssueBase() = default;

juce::String IssueBase::getMessage() const
{
    return {};
}

juce::String IssueBase::getQuestion() const
{
    return "What would you like to do?";
}

// Both getters are virtual, so the key follows the derived class's texts. Issues that differ only
// in question, icon or buttons share a key.
std::string IssueBase::getKey() const
{
    return getTitle().toStdString() + getMessage().toStdString();
}

IssueBase::Icon IssueBase::getIcon() const
{
    return warningIcon();
}

bool IssueBase::isCritical() const
{
    return false;
}

bool IssueBase::isStillValid() const
{
    return true;
}

bool IssueBase::hasChangelog() const
{
    return false;
}

// Points into the embedded asset without copying it.
IssueBase::Icon IssueBase::warningIcon() noexcept
{
    return { HVXAssets::issueIllustration_svg, (std::uint64_t) HVXAssets::issueIllustration_svgSize };
}

IssueBase::Icon IssueBase::bellIcon() noexcept
{
    return { HVXAssets::issueIllustrationUpdate_svg, (std::uint64_t) HVXAssets::issueIllustrationUpdate_svgSize };
}
} // namespace HVXIssues
