/*
 * Supplies the wording, key and severity of the issue shown when the support directory is
 * unavailable, with one button that leads to the download page.
 */
#include "plugin/HVXIssueNoDiskAccess.h"

#include "foundation/HVXTextHelpers.h"
#include "foundation/HVXWebLinkOpener.h"

namespace HVXIssues
{
NoDiskAccess::NoDiskAccess (HVXProcessorInterface* processor)
    : IssueBase (processor)
{
}

std::vector<IssueBase::ButtonDescription> NoDiskAccess::getButtonDescriptions()
{
    return {
        { "Download installer", [] {
             // The callback captures nothing, so it stays usable even if it outlives this object;
             // the false it returns is what keeps the issue queued.
             HVXWebLinkOpener::open (hvx::accountProductsPageUrl);
             return false;
         } },
    };
}

juce::String NoDiskAccess::getTitle() const
{
    return "Missing support directory";
}

juce::String NoDiskAccess::getMessage() const
{
    return "The required support directory is unavailable.";
}

juce::String NoDiskAccess::getQuestion() const
{
    return "Please quit and re-install the plugin to resolve the issue.";
}

std::string NoDiskAccess::getKey() const
{
    return "NO_DISK_ACCESS";
}

bool NoDiskAccess::isCritical() const
{
    return true;
}
} // namespace HVXIssues
