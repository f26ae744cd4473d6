/*
 * Adds the owner's write access through JUCE on Windows and through stat and chmod elsewhere.
 */
#include "foundation/platform/HVXPlatformFilePermissions.h"

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif

namespace hvx::platform
{
#if JUCE_WINDOWS
bool addOwnerWriteAccess (const juce::File& file)
{
    return file.setReadOnly (false, false);
}
#else
bool addOwnerWriteAccess (const juce::File& file)
{
    const auto& path = file.getFullPathName();
    struct stat info
    {
    };

    // The current mode is read first because chmod replaces it whole: 0444 becomes 0644.
    if (path.isEmpty() || ::stat (path.toRawUTF8(), &info) != 0)
        return false;

    // Keep every other bit, set-id and sticky bits included.
    return ::chmod (path.toRawUTF8(), (info.st_mode & 07777) | S_IWUSR) == 0;
}
#endif
} // namespace hvx::platform
