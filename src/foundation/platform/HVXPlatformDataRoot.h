#pragma once

#include <juce_core/juce_core.h>

namespace hvx::platform
{
// The machine-wide folder under which the maker's folder lives. On Windows it is the common
// application-data folder that all users share. On Linux JUCE maps that folder to the root-owned
// /opt, which users cannot write, so the user's XDG data home is used instead ($XDG_DATA_HOME when
// it names an absolute path, else ~/.local/share).
juce::File getCommonDataRoot();
} // namespace hvx::platform
