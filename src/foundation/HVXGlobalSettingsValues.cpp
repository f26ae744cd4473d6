/*
 * Decides whether a stored setting can be used, refusing a bad value instead of clamping it: a
 * scale factor of 5.0 gives none, not 4.0.
 */
#include "foundation/HVXGlobalSettingsValues.h"

#include <cmath>

std::optional<double> HVXGlobalSettingsValues::readScaleFactor (const juce::var& stored)
{
    // "nan" and "1e308" read as numbers too; neither can size a window.
    const auto factor = (double) stored;

    // NaN compares false with both limits, so only the finite test stops it. The limits themselves
    // pass.
    if (! std::isfinite (factor) || factor < minEditorScaleFactor || factor > maxEditorScaleFactor)
        return std::nullopt;

    return factor;
}

bool HVXGlobalSettingsValues::isKeptVersion (const juce::String& version)
{
    return version.length() <= maxVersionLength;
}

bool HVXGlobalSettingsValues::isUsablePath (const juce::String& path)
{
    if (path.length() > maxPathLength)
        return false;

    // A tab or line break refuses the path; an empty path passes.
    for (auto character : path)
        if (character < 0x20 || character == 0x7f)
            return false;

    return true;
}
