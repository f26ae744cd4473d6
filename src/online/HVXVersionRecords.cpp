/*
 * Reads and writes the version records in the global settings and compares versions of three
 * dotted numbers. The getters share one bounded read, while the setters go through
 * setGlobalString. Comparison and the path check split the text in the same way but differ in
 * strictness.
 */
#include "online/HVXVersionRecords.h"

#include "foundation/HVXGlobalInfoInterface.h"
#include "foundation/HVXGlobalSettingsValues.h"
#include "foundation/HVXProcessorInterface.h"

#include <limits>

namespace hvx
{
namespace
{
constexpr int numVersionParts = 3;
const juce::String versionCharacters { "0123456789." };

// Empty parts are kept: "1..2" gives three parts, the middle one empty, and "1.2." also gives
// three.
juce::StringArray splitVersion (const juce::String& version)
{
    juce::StringArray parts;
    parts.addTokens (version, ".", {});
    return parts;
}

// A stored version reads back as it was stored, valid or not; one longer than any the update check
// keeps (only an edited file holds one) reads as missing, and stays in the file.
juce::String readVersionKey (HVXProcessorInterface* processor, const juce::Identifier& key)
{
    auto* settings = processor != nullptr ? processor->getGlobalInfo() : nullptr;
    const auto stored = settings != nullptr ? settings->getProperty (key, noVersion).toString() : noVersion;
    return HVXGlobalSettingsValues::isKeptVersion (stored) ? stored : noVersion;
}
} // namespace

// Built on the first call and kept until the program ends, so the reference stays valid.
const juce::String& getProgramVersion()
{
    static const juce::String version { JucePlugin_VersionString };
    return version;
}

// Expects digits only; compareVersions checks this beforehand. An empty part gives 0.
int parseVersionPart (const juce::String& digits) noexcept
{
    constexpr auto maximum = (juce::int64) std::numeric_limits<int>::max();
    juce::int64 value = 0;

    for (auto character : digits)
    {
        value = value * 10 + (character - '0');

        // Tested after each digit, so the 64-bit value cannot overflow however long the text is.
        // Two parts beyond the int range both become the maximum and compare as equal.
        if (value > maximum)
            return (int) maximum;
    }

    return (int) value;
}

// Whether a is older than b. Malformed text gives false in both directions, so false does not
// prove that a is as new as b.
bool compareVersions (const juce::String& a, const juce::String& b, bool majorOnly)
{
    const auto partsA = splitVersion (a);
    const auto partsB = splitVersion (b);

    if (! a.containsOnly (versionCharacters) || ! b.containsOnly (versionCharacters))
        return false;

    if (partsA.size() != numVersionParts || partsB.size() != numVersionParts)
        return false;

    for (int part = 0; part < numVersionParts; ++part)
    {
        const auto numberA = parseVersionPart (partsA[part]);
        const auto numberB = parseVersionPart (partsB[part]);

        // The first differing part decides, compared as numbers: 1.9.0 is older than 1.10.0
        // because 9 is less than 10.
        if (numberA != numberB)
            return numberA < numberB;

        // Reached when the first parts are equal, so 1.2.0 and 1.9.0 count as the same major
        // version.
        if (majorOnly)
            return false;
    }

    return false;
}

bool isPathSafeVersion (const juce::String& version)
{
    const auto parts = splitVersion (version);

    if (parts.size() != numVersionParts)
        return false;

    // Stricter than compareVersions: an empty part is refused, so "1..2" fails here.
    for (const auto& part : parts)
        if (part.isEmpty() || ! part.containsOnly ("0123456789"))
            return false;

    return true;
}

void setGlobalString (HVXProcessorInterface* processor, const juce::Identifier& key, const juce::String& value)
{
    if (auto* settings = processor != nullptr ? processor->getGlobalInfo() : nullptr)
        settings->setProperty (key, value);
}

juce::String getLastKnownVersion (HVXProcessorInterface* processor)
{
    return readVersionKey (processor, GlobalSettingsKeys::lastKnownVersion);
}

juce::String getLastForcedVersion (HVXProcessorInterface* processor)
{
    return readVersionKey (processor, GlobalSettingsKeys::lastForcedVersion);
}

juce::String getLastIgnoredVersion (HVXProcessorInterface* processor)
{
    return readVersionKey (processor, GlobalSettingsKeys::lastIgnoredVersion);
}

void resetLastIgnoredVersion (HVXProcessorInterface* processor)
{
    setGlobalString (processor, GlobalSettingsKeys::lastIgnoredVersion, noVersion);
}

void ignoreLastKnownVersion (HVXProcessorInterface* processor)
{
    // Makes both records equal, which ends the current offer in HVXUpdateFlow::isOfferStillValid
    // until a newer version becomes known.
    setGlobalString (processor, GlobalSettingsKeys::lastIgnoredVersion, getLastKnownVersion (processor));
}
} // namespace hvx
