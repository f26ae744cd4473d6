#pragma once

#include "plugin/HVXProcessorBase.h"

// The processor the plug-in wrappers create through createPluginFilter. Everything it does comes
// from its bases; it adds the editor.
class VarnelFilterAudioProcessor : public HVXProcessorBase
{
public:
    VarnelFilterAudioProcessor() = default;
    ~VarnelFilterAudioProcessor() override;

    juce::AudioProcessorEditor* createEditor() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VarnelFilterAudioProcessor)
};
