#include "foundation/HVXFolderAccess.h"

#include "foundation/HVXLogFile.h"
#include "foundation/platform/HVXPlatformFilePermissions.h"

namespace hvx
{
namespace
{
void logProblem (LogLevel level, bool aboutParent, const char* problem, const juce::File& concerned)
{
    juce::String text;
    text << (aboutParent ? "PARENT " : "") << problem << ": " << concerned.getFullPathName();

    HVXLogFile::appendToLogFile (HVXLogFile::formatLogLine (text, (int) level));
}

// Steps shared by the parent folder and the item: read access, then write access, mending a
// missing write access. Answers false at the first problem that cannot be mended.
bool checkReadAndWrite (const juce::File& file, bool isParent)
{
    if (! file.hasReadAccess())
    {
        logProblem (LogLevel::error, isParent, "MISSING READ ACCESS", file);
        return false;
    }

    if (! file.hasWriteAccess())
    {
        logProblem (LogLevel::warn, isParent, "MISSING WRITE ACCESS", file);

        if (! platform::addOwnerWriteAccess (file))
        {
            logProblem (LogLevel::error, isParent, "FAILED TO ADD WRITE ACCESS", file);
            return false;
        }
    }

    return true;
}
} // namespace

bool checkFolderWriteAccess (const juce::File& item)
{
    const auto parent = item.getParentDirectory();

    if (! parent.isDirectory())
    {
        logProblem (LogLevel::error, true, "DOES NOT EXIST OR IS NOT DIRECTORY", parent);
        return false;
    }

    if (! checkReadAndWrite (parent, true))
        return false;

    if (item.getFullPathName().isEmpty() || ! item.exists())
        return true;

    return checkReadAndWrite (item, false);
}
} // namespace hvx
