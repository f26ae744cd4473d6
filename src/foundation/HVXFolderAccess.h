#pragma once

#include <juce_core/juce_core.h>

namespace hvx
{
// Answers whether `item` (a folder or a file) may be written by the user the process runs as. It
// checks the item's parent folder first, then the item, and writes one line to the product log for
// each problem it meets (an ERROR line, or WARN for missing write access, without instance tag and
// whatever the threshold). Missing write access is mended where the system allows it by granting
// the owner write permission; the answer is false at the first problem that cannot be mended. An
// item that does not exist yet answers true when its parent folder may be written.
bool checkFolderWriteAccess (const juce::File& item);
} // namespace hvx
