#pragma once

#include <juce_core/juce_core.h>

namespace hvx
{
// The installer of a version: "Updates" / version / (product name + " v" + version + ".exe"). Only
// the updates folder is created, neither the version folder nor the file. A version that may not
// name a folder (see isPathSafeVersion) gives an invalid file with an empty path, so that nothing
// is ever written outside the updates folder.
juce::File getInstallerFile (const juce::String& version);

// The version's folder inside the updates folder, not created; an invalid file for a version that
// may not name a folder.
juce::File getVersionFolder (const juce::String& version);
} // namespace hvx
