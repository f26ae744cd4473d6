/*
 * Builds installer paths from a version string, which is checked before it becomes part of any
 * path.
 */
#include "online/HVXInstallerFile.h"

#include "foundation/HVXDataFolders.h"
#include "online/HVXVersionRecords.h"

namespace hvx
{
juce::File getVersionFolder (const juce::String& version)
{
    if (! isPathSafeVersion (version))
        return {};

    return getUpdatesFolder().getChildFile (version);
}

juce::File getInstallerFile (const juce::String& version)
{
    const auto folder = getVersionFolder (version);

    // The empty file marks a refused version, so the refusal is passed on.
    if (folder == juce::File())
        return {};

    return folder.getChildFile (juce::String (JucePlugin_Name) + " v" + version + ".exe");
}
} // namespace hvx
