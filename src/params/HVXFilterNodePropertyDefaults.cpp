/*
 * Keeps the filter node's default settings in one table and writes them to a node's state in table
 * order.
 */
#include "params/HVXFilterNodePropertyDefaults.h"

#include "foundation/HVXSharedVocabulary.h"

const std::array<HVXFilterNodePropertyDefaults::Entry, 7>& HVXFilterNodePropertyDefaults::getEntries()
{
    namespace Ids = NodePropertyIds;
    namespace Defaults = NodePropertyDefaults;

    // Built once, at the first call; the returned reference stays good for the rest of the
    // program.
    static const std::array<Entry, 7> entries { {
        { Ids::filterMode, Defaults::filterMode },
        { Ids::followAttack, (double) Defaults::followAttack },
        { Ids::followRelease, (double) Defaults::followRelease },
        { Ids::lowBandBypass, Defaults::lowBandBypass },
        { Ids::monoLowBandActive, Defaults::monoLowBandActive },
        { Ids::inputSendMode, Defaults::inputSendMode },
        { Ids::outputLimiterMode, Defaults::outputLimiterMode },
    } };

    return entries;
}

void HVXFilterNodePropertyDefaults::writeDefaults (juce::ValueTree& nodeState)
{
    // Setting a property on an invalid tree trips an assertion in JUCE debug builds.
    if (! nodeState.isValid())
        return;

    for (const auto& entry : getEntries())
        nodeState.setProperty (entry.property, entry.value, nullptr);
}
