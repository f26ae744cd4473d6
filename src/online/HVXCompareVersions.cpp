#include "online/HVXCompareVersions.h"

#include <limits>
#include <optional>
#include <vector>

namespace hvx
{
namespace
{
constexpr int partsPerVersion = 3;

// The parts between the dots, empty ones included; an empty text has none.
std::optional<std::vector<juce::String>> splitVersion (const juce::String& version)
{
    if (! version.containsOnly ("0123456789."))
        return std::nullopt;

    std::vector<juce::String> parts;

    if (version.isNotEmpty())
    {
        juce::StringArray tokens;
        tokens.addTokens (version, ".", "");
        parts.assign (tokens.begin(), tokens.end());
    }

    if ((int) parts.size() != partsPerVersion)
        return std::nullopt;

    return parts;
}

// A part holds digits only; JUCE's own integer reading wraps where this one stops at the top.
int readPart (const juce::String& part)
{
    constexpr juce::int64 maximum = std::numeric_limits<int>::max();
    juce::int64 value = 0;

    for (auto character : part)
    {
        value = value * 10 + (character - '0');

        if (value >= maximum)
            return (int) maximum;
    }

    return (int) value;
}
} // namespace

bool compareVersions (const juce::String& a, const juce::String& b, bool majorOnly)
{
    const auto partsOfA = splitVersion (a);
    const auto partsOfB = splitVersion (b);

    if (! partsOfA || ! partsOfB)
        return false;

    for (int i = 0; i < partsPerVersion; ++i)
    {
        const auto numberOfA = readPart ((*partsOfA)[(size_t) i]);
        const auto numberOfB = readPart ((*partsOfB)[(size_t) i]);

        if (numberOfA != numberOfB)
            return numberOfA < numberOfB;

        if (majorOnly)
            return false;
    }

    return false;
}
} // namespace hvx
