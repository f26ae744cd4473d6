/*
 * Names the property for one modulator setting, preferring a cached name to joining prefix and
 * index.
 */
#include "params/HVXParameterSpec.h"

juce::Identifier HVXParameterSpec::getModulationPropertyName (int kind, int modulatorIndex) const
{
    // A kind of 7 becomes slot 0, which keeps both array lookups below in range.
    const auto slot = juce::isPositiveAndBelow (kind, (int) modulationPropertyPrefixes.size()) ? kind : (int) modAmount;

    if (modulatorIndex >= 0 && (size_t) modulatorIndex < modulationNameCache.size())
    {
        const auto& cached = modulationNameCache[(size_t) modulatorIndex][(size_t) slot];

        if (cached.isNotEmpty())
            return cached;
    }

    const auto& prefix = modulationPropertyPrefixes[(size_t) slot];

    if (prefix.isEmpty())
        return {};

    return prefix + juce::String (modulatorIndex);
}
