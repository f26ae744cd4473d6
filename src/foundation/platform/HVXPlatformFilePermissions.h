#pragma once

#include <juce_core/juce_core.h>

namespace hvx::platform
{
// Makes a file or folder writable for the user the process runs as, and answers whether that
// worked. On Windows it clears the read-only attribute. On POSIX systems it adds only the owner's
// write permission (JUCE's setReadOnly would make the item writable for group and world too, which
// would open the product's folders, downloaded installers included, to every user).
bool addOwnerWriteAccess (const juce::File& file);
} // namespace hvx::platform
