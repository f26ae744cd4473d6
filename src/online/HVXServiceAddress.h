#pragma once

#include "foundation/HVXGlobalInfoInterface.h"

class HVXProcessorInterface;

// The two base addresses of the maker's web service are global settings, so that a deployment (or
// a test, with a local server) can point the plug-in elsewhere; without them the compiled-in
// addresses apply. "POINT_TO_STAGING" chooses between the two.
namespace GlobalSettingsKeys
{
inline const juce::Identifier productionServiceAddress { "SERVICE_ADDRESS_PRODUCTION" }; // string
inline const juce::Identifier stagingServiceAddress { "SERVICE_ADDRESS_STAGING" };       // string
} // namespace GlobalSettingsKeys

class HVXServiceAddress
{
public:
    // The production or the staging address, as "POINT_TO_STAGING" says, without a trailing "/".
    // The production default when there are no global settings.
    static juce::String getBaseAddress (HVXProcessorInterface* processor);

    static const juce::String defaultProductionAddress;
    static const juce::String defaultStagingAddress;

private:
    HVXServiceAddress() = delete;
};
