#include "foundation/HVXGlobalSettingsValues.h"

#include "foundation/HVXGlobalInfoInterface.h"

#include <cmath>

namespace
{
// Numbers in the file are short; a longer text is no number this product wrote. Whole numbers are
// kept to digits that cannot overflow while they are read.
constexpr int maxNumberLength = 32;
constexpr int maxIntDigits = 9;

bool isFlagKey (const juce::Identifier& key)
{
    return key == GlobalSettingsKeys::tooltipState || key == GlobalSettingsKeys::crashLog
           || key == GlobalSettingsKeys::enableOpenGl || key == GlobalSettingsKeys::pointToStaging
           || key == GlobalSettingsKeys::devFeaturesMode || key == GlobalSettingsKeys::nodeStartReset
           || key == GlobalSettingsKeys::nodeStopReset;
}

bool isVersionKey (const juce::Identifier& key)
{
    return key == GlobalSettingsKeys::lastKnownVersion || key == GlobalSettingsKeys::lastForcedVersion
           || key == GlobalSettingsKeys::lastIgnoredVersion;
}

std::optional<juce::var> fromFlag (const juce::var& value)
{
    if (value.isBool())
        return value;

    if (const auto flag = HVXGlobalSettingsValues::parseFlag (value.toString()))
        return juce::var (*flag);

    return std::nullopt;
}

bool hasControlCharacters (const juce::String& text)
{
    for (auto character : text)
        if (character < 0x20 || character == 0x7f)
            return true;

    return false;
}
} // namespace

std::optional<bool> HVXGlobalSettingsValues::parseFlag (const juce::String& text)
{
    const auto trimmed = text.trim();

    if (trimmed == "1" || trimmed.equalsIgnoreCase ("true") || trimmed.equalsIgnoreCase ("yes"))
        return true;

    if (trimmed == "0" || trimmed.equalsIgnoreCase ("false") || trimmed.equalsIgnoreCase ("no"))
        return false;

    return std::nullopt;
}

std::optional<int> HVXGlobalSettingsValues::parseInt (const juce::String& text, int minimum, int maximum)
{
    const auto trimmed = text.trim();
    const auto digits = trimmed.startsWithChar ('-') ? trimmed.substring (1) : trimmed;

    if (digits.isEmpty() || digits.length() > maxIntDigits || ! digits.containsOnly ("0123456789"))
        return std::nullopt;

    const auto value = trimmed.getLargeIntValue();

    if (value < minimum || value > maximum)
        return std::nullopt;

    return (int) value;
}

std::optional<double> HVXGlobalSettingsValues::parseNumber (const juce::String& text, double minimum, double maximum)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty() || trimmed.length() > maxNumberLength || ! trimmed.containsOnly ("0123456789.-+eE"))
        return std::nullopt;

    // Read without the C library, whose decimal separator follows the process locale.
    auto characters = trimmed.getCharPointer();
    const auto value = juce::CharacterFunctions::readDoubleValue (characters);

    if (! std::isfinite (value) || value < minimum || value > maximum)
        return std::nullopt;

    return value;
}

bool HVXGlobalSettingsValues::isWellFormedVersion (const juce::String& text)
{
    if (text.isEmpty() || text.length() > maxVersionLength || ! text.containsOnly ("0123456789."))
        return false;

    juce::StringArray parts;
    parts.addTokens (text, ".", {});

    if (parts.size() != 3)
        return false;

    for (const auto& part : parts)
        if (part.isEmpty() || part.length() > maxVersionPartDigits)
            return false;

    return true;
}

std::optional<juce::var> HVXGlobalSettingsValues::parse (const juce::Identifier& key, const juce::var& value)
{
    if (isFlagKey (key))
        return fromFlag (value);

    const auto text = value.toString();

    if (key == GlobalSettingsKeys::frameRateIndex)
        if (const auto index = parseInt (text, 0, maxFrameRateIndex))
            return juce::var (*index);

    if (key == GlobalSettingsKeys::logLevel)
        if (const auto level = parseInt (text, 0, maxLogLevel))
            return juce::var (*level);

    if (key == GlobalSettingsKeys::editorScaleFactor)
        if (const auto factor = parseNumber (text, minEditorScaleFactor, maxEditorScaleFactor))
            return juce::var (*factor);

    if (key == GlobalSettingsKeys::frameRateIndex || key == GlobalSettingsKeys::logLevel
        || key == GlobalSettingsKeys::editorScaleFactor)
        return std::nullopt;

    if (isVersionKey (key))
        return isWellFormedVersion (text) ? std::optional<juce::var> (juce::var (text)) : std::nullopt;

    if (key == GlobalSettingsKeys::standaloneTestSamplePathId)
    {
        if (text.length() > maxPathLength || hasControlCharacters (text))
            return std::nullopt;

        return juce::var (text);
    }

    return value;
}

juce::StringArray HVXGlobalSettingsValues::sanitise (juce::ValueTree& settings)
{
    juce::StringArray dropped;

    const auto sanitiseProperties = [&dropped] (juce::ValueTree& tree, bool allFlags) {
        for (int i = tree.getNumProperties(); --i >= 0;)
        {
            const auto key = tree.getPropertyName (i);
            const auto parsed = allFlags ? fromFlag (tree[key]) : parse (key, tree[key]);

            if (parsed.has_value())
                tree.setProperty (key, *parsed, nullptr);
            else
            {
                tree.removeProperty (key, nullptr);
                dropped.add (key.toString());
            }
        }
    };

    sanitiseProperties (settings, false);

    // Every developer feature is a flag.
    auto features = settings.getChildWithName (GlobalSettingsKeys::devFeaturesValueTree);

    if (features.isValid())
        sanitiseProperties (features, true);

    return dropped;
}
