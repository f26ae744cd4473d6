/*
 * Turns a node name into its graph id by exact, case-sensitive lookup.
 */
#include "foundation/HVXSharedVocabulary.h"

namespace GraphNodeTypes
{
int nodeIdFromName (const juce::String& nodeName)
{
    const auto found = nodeIds.find (nodeName);
    return found != nodeIds.end() ? found->second : -1;
}
} // namespace GraphNodeTypes
