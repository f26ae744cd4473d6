#include "plugin/ScaffoldProcessor.h"

// The factory every plug-in wrapper calls to create the processor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ScaffoldProcessor();
}
