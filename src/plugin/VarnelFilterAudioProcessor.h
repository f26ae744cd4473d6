#pragma once

#include "plugin/HVXProcessorBase.h"

// The processor the plug-in wrappers create through createPluginFilter. Everything it does comes
// from its bases; it adds the editor, and as the most-derived class it starts the background work
// once it is complete and stops it before it is torn down (see HVXProcessorManagers).
class VarnelFilterAudioProcessor : public HVXProcessorBase
{
public:
    VarnelFilterAudioProcessor();
    ~VarnelFilterAudioProcessor() override;

    juce::AudioProcessorEditor* createEditor() override;

protected:
    // For a class that derives from this one: the background work waits until that class's own
    // constructor calls startBackgroundWork at its end (and its destructor should call
    // stopBackgroundWork first).
    struct LeaveBackgroundWorkToDerivedClass
    {
    };
    explicit VarnelFilterAudioProcessor (LeaveBackgroundWorkToDerivedClass);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VarnelFilterAudioProcessor)
};
