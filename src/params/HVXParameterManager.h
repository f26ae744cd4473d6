#pragma once

#include "params/HVXParameterManagerInterface.h"
#include "params/HVXParameterNodeLookup.h"
#include "foundation/HVXProcessorAccess.h"

#include <map>
#include <optional>
#include <vector>

namespace juce
{
class AudioProcessor;
}

// The registry of the processor's host parameters: finds a parameter by host index or identifier,
// adds a node's modulation to a value, and saves the values into "Parameters" trees and restores
// them, honouring the parameter locks of the session information ("PARAM_LOCK_" followed by the
// parameter's identifier, true while locked).
//
// The manager does not own the parameters: the audio processor does. It takes no lock; the state
// operations run on their caller's thread, and a parameter changed off the message thread posts its
// listener calls.
//
// Values read from a tree are checked before they reach a parameter: a "mapped_value" is read as
// JUCE reads a number from text ("632abc" as 632, "" as 0) and clamped into the parameter's range;
// NaN gives that parameter its default and an infinity clamps to the range's end. So no value
// outside the range ever reaches the host or the DSP.
class HVXParameterManager : public HVXParameterManagerInterface,
                            public HVXProcessorAccess
{
public:
    // With room for the filter node's eleven parameters, none registered yet.
    explicit HVXParameterManager (HVXProcessorInterface* processor);
    ~HVXParameterManager() override;

    // Builds one parameter per filter-node definition, in definition order: each is handed to the
    // processor's audio processor, which owns it and gives it the next host index, and registered
    // here under that index. Call once, on a processor that has no host parameter yet.
    void createParameters();

    // Registers a parameter under its host index and under the identifier that the shared list of
    // filter-node parameter identifiers holds at that index. The index must be 0 or more.
    void registerParameter (int hostIndex, HVXParameter* parameter);

    int getNumParameters() const noexcept { return (int) parameters.size(); }

    // Whether the session information marks the parameter with this identifier as locked.
    bool isParameterLocked (const juce::String& parameterId) const;

    // The graph's nodes, once they exist; the lookup must outlive the manager or be removed first.
    void setNodeLookup (HVXParameterNodeLookup* lookupToUse) noexcept { nodeLookup = lookupToUse; }

    //==============================================================================
    HVXParameter* getParameter (int hostIndex) override;
    float getModulatedValue (int hostIndex) override;
    float getModulatedPlainValue (int hostIndex) override;
    HVXParameter* getParameter (const juce::String& parameterId) override;
    juce::ValueTree getState() override;
    juce::ValueTree getNodeState (int nodeId) override;
    void setState (juce::ValueTree state, bool ignoreLocks) override;
    void setNodeState (juce::ValueTree state, int nodeId) override;
    juce::ValueTree& getNodeValueTree (int nodeId) override;

    static inline const juce::Identifier stateType { "Parameters" };

private:
    std::vector<HVXParameter*> getNodeParameters (int nodeId) const;
    static juce::ValueTree makeStateChild (const juce::String& childType, const HVXParameter& parameter);
    static void restoreValue (HVXParameter& parameter, const juce::ValueTree& child, bool ignoreLocks);
    // The child's "unmapped_value" when it stands for the same plain value as `plainValue` does.
    static std::optional<float> storedNormalisedValueFor (const HVXParameter& parameter, const juce::ValueTree& child,
                                                          float plainValue);

    std::vector<HVXParameter*> parameters;
    std::map<juce::String, HVXParameter*> parametersById;
    HVXParameterNodeLookup* nodeLookup = nullptr;
    juce::ValueTree unknownNodeValueTree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXParameterManager)
};
