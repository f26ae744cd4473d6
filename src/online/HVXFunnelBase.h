#pragma once

#include "foundation/HVXProcessorAccess.h"

#include <juce_core/juce_core.h>

// One stretch of use of the plug-in that analytics follows from a start to an end and reports as
// events. The creator sets startTime and entryPoint before start, and exitPoint before end.
class HVXFunnelBase : public HVXProcessorAccess
{
public:
    // How a funnel began.
    static constexpr int entryProductOpened = 0;
    static constexpr int entryUninitialized = 3;

    // How a funnel ended.
    static constexpr int exitEngagementTimeout = 0;
    static constexpr int exitProductExit = 2;
    static constexpr int exitUninitialized = 3;

    explicit HVXFunnelBase (HVXProcessorInterface* processor);
    virtual ~HVXFunnelBase();

    virtual void start() = 0;
    virtual void end() = 0;

    // "ProductOpened", "Uninitialized", or "Unknown" for any other value.
    static juce::String getEntryPointName (int entryPoint);
    // "EngagementTimeout", "ProductExit", "Uninitialized", or "Unknown" for any other value.
    static juce::String getExitPointName (int exitPoint);

    juce::int64 startTime = 0;   // milliseconds, present time when the funnel began
    const juce::String funnelId; // a random version-4 UUID as 32 lower-case hexadecimal digits
    int entryPoint = entryUninitialized;
    int exitPoint = exitUninitialized;

    JUCE_DECLARE_NON_COPYABLE (HVXFunnelBase)
};
