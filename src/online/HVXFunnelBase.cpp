/*
 * Gives each funnel a random id when built and turns its entry and exit codes into the words that
 * reports carry. Codes without a name, such as 1 for either, read as "Unknown".
 */
#include "online/HVXFunnelBase.h"

HVXFunnelBase::HVXFunnelBase (HVXProcessorInterface* processor)
    : HVXProcessorAccess (processor),
      funnelId (juce::Uuid().toString())
{
}

HVXFunnelBase::~HVXFunnelBase() = default;

juce::String HVXFunnelBase::getEntryPointName (int point)
{
    switch (point)
    {
        case entryProductOpened: return "ProductOpened";
        case entryUninitialized: return "Uninitialized";
        default: return "Unknown";
    }
}

juce::String HVXFunnelBase::getExitPointName (int point)
{
    switch (point)
    {
        case exitEngagementTimeout: return "EngagementTimeout";
        case exitProductExit: return "ProductExit";
        case exitUninitialized: return "Uninitialized";
        default: return "Unknown";
    }
}
