#pragma once

#include <juce_core/juce_core.h>

namespace hvx::platform
{
// The user's country as a two-letter ISO 3166 code ("DE"), or empty when it is not known. Never
// changes the process's C locale: a plug-in shares the process with its host, whose threads use the
// locale at the same time (JUCE's getUserRegion sets it, from whatever thread asks). On Windows it
// asks for the user's default locale; elsewhere it reads the locale variables of the environment,
// LC_ALL, then LC_MESSAGES, then LANG.
juce::String getUserRegion();

// The territory of a POSIX locale name ("de_DE.UTF-8@euro" gives "DE"); empty for "C", "POSIX" or
// a name without a two-letter territory.
juce::String regionFromLocaleName (const juce::String& localeName);
} // namespace hvx::platform
