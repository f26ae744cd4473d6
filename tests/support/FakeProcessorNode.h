#pragma once

#include "graph/HVXProcessorNodeBase.h"

namespace varnel::test
{
// A node of the plug-in's own kind whose operations do nothing and whose processBlock leaves the
// buffer as it is. Tests derive from it for the steps they watch (a level, a call count) and keep
// the base's handling of everything else.
class FakeProcessorNode : public HVXProcessorNodeBase
{
public:
    FakeProcessorNode (HVXProcessorInterface* processor, const BusesProperties& buses, int nodeId,
                       const juce::String& graphName, int numParameters);
    ~FakeProcessorNode() override;

    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using HVXProcessorNodeBase::processBlock;

    void beforeStateSaved() override {}
    void afterStateLoaded (bool) override {}
    void playbackStarted() override {}
    void playbackStopped() override {}
    void resyncToPlayPosition (bool) override {}
    void resetParameterSmoothing() override {}
    void advanceParameterValues (juce::AudioBuffer<float>&) override {}
    void readParameterValues() override {}
    void initialiseNodeProperties() override {}
    void updateNodeSettings() override {}
};
} // namespace varnel::test
