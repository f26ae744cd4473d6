#include "plugin/VarnelFilterAudioProcessor.h"

// The factory every plug-in wrapper calls to create the processor; the wrapper owns it.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VarnelFilterAudioProcessor();
}
