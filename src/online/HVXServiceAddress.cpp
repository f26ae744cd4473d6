/*
 * Picks the web service's base address from the global settings, with a compiled-in address for a
 * stored one that cannot be used.
 */
#include "online/HVXServiceAddress.h"

#include "foundation/HVXProcessorInterface.h"
#include "online/HVXUpdateReply.h"

const juce::String HVXServiceAddress::defaultProductionAddress { "https://api.halvaneaudio.com" };
const juce::String HVXServiceAddress::defaultStagingAddress { "https://staging-api.halvaneaudio.com" };

juce::String HVXServiceAddress::getBaseAddress (HVXProcessorInterface* processor)
{
    auto* settings = processor != nullptr ? processor->getGlobalInfo() : nullptr;

    if (settings == nullptr)
        return defaultProductionAddress;

    // Read once, so that key and fallback belong to the same service.
    const auto staging = settings->isPointingToStaging();
    const auto& key = staging ? GlobalSettingsKeys::stagingServiceAddress : GlobalSettingsKeys::productionServiceAddress;
    const auto& fallback = staging ? defaultStagingAddress : defaultProductionAddress;

    // Trimmed before the check, which refuses white space.
    auto address = settings->getProperty (key, fallback).toString().trim();

    // The settings file may be edited or damaged: only an http or https address is used.
    if (! HVXUpdateReply::isUsableAddress (address))
        return fallback;

    // Stops at the host at the latest, which the check has shown to be non-empty: "host//" becomes
    // "host".
    while (address.endsWithChar ('/'))
        address = address.dropLastCharacters (1);

    return address;
}
