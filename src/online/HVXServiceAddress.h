#pragma once

#include "foundation/HVXGlobalInfoInterface.h"

class HVXProcessorInterface;

// The base address of the maker's web service: "POINT_TO_STAGING" chooses between the production and
// the staging address, each a global setting with a compiled-in default.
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
