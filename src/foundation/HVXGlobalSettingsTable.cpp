/*
 * Describes the global settings in one static table and answers lookups from it. The read call
 * asks for the key's fallback first and then queries the store, so a missing store and a missing
 * key give the same answer. The table is built on the first call and does not change afterwards.
 */
#include "foundation/HVXGlobalSettingsTable.h"

#include "foundation/HVXLogFile.h"

// Each entry refers to its key instead of copying it, so a key must outlive the table.
const std::vector<HVXGlobalSettingsTable::Entry>& HVXGlobalSettingsTable::entries()
{
    using namespace GlobalSettingsKeys;
    // Three frame rates make this 2, so the start-up value picks 60.0 and the range is 0 to 2.
    constexpr int lastFrameRateIndex = (int) frameRates.size() - 1;
    // A void var; the entries copy it, so it may end with the call.
    const juce::var none;

    // clang-format off
    static const std::vector<Entry> table {
        // key                         type               when missing               at start-up  range
        { tooltipState,               Type::flag,        false,                      true },
        { frameRateIndex,             Type::integer,     none,                       lastFrameRateIndex, 0, lastFrameRateIndex },
        { crashLog,                   Type::flag,        false,                      false },
        { enableOpenGl,               Type::flag,        false,                      true },
        { editorScaleFactor,          Type::number,      none,                       none },
        { logLevel,                   Type::integer,     (int) LogLevel::info,       none,        (int) LogLevel::trace, (int) LogLevel::focus },
        { pointToStaging,             Type::flag,        false,                      none },
        { devFeaturesMode,            Type::flag,        false,                      none },
        { devFeaturesValueTree,       Type::features,    none,                       none },
        { processorProfiling,         Type::feature,     false,                      none },
        { playStandaloneTestSample,   Type::feature,     false,                      none },
        { standaloneTestSamplePathId, Type::text,        juce::String(),             none },
        { nodeStartReset,             Type::flag,        false,                      none },
        { nodeStopReset,              Type::flag,        true,                       none },
        { lastKnownVersion,           Type::text,        noVersion,                  none },
        { lastForcedVersion,          Type::text,        noVersion,                  none },
        { lastIgnoredVersion,         Type::text,        noVersion,                  none },
        { productionServiceAddress,   Type::text,        none,                       none },
        { stagingServiceAddress,      Type::text,        none,                       none },
    };
    // clang-format on

    return table;
}

const HVXGlobalSettingsTable::Entry* HVXGlobalSettingsTable::find (const juce::Identifier& key)
{
    for (const auto& entry : entries())
        if (entry.key == key)
            return &entry;

    return nullptr;
}

// The result does not tell an unknown key from a known one whose fallback is void; find does.
juce::var HVXGlobalSettingsTable::whenMissing (const juce::Identifier& key)
{
    const auto* entry = find (key);
    return entry != nullptr ? entry->whenMissing : juce::var();
}

// The start-up value plays no part here: without a store, "TOOLTIP_STATE" reads false although the
// store would write true. A stored value is returned unconverted and without a range check.
juce::var HVXGlobalSettingsTable::read (const HVXGlobalInfoInterface* settings, const juce::Identifier& key)
{
    auto fallback = whenMissing (key);
    return settings != nullptr ? settings->getProperty (key, fallback) : fallback;
}
