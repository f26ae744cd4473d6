#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <vector>

class HVXParameter;
class HVXProcessorNodeBase;

// A node's parameter block: the node's host parameters by parameter index, the per-block reads that
// ramp them, and the bookkeeping around those reads (the last normalised value stored per parameter,
// a counter per parameter, the set of parameters read as modulated, and the modulation offset the
// node holds per parameter).
//
// It also keeps each parameter's current mapping in step with the node state: when the property
// named by a parameter's mappingPropertyName changes in the node's state tree, the parameter
// switches to that mapping. The switch takes no lock the audio thread could meet: the node's block
// reads each value together with the mapping it belongs to (HVXParameter::readSmoothedValueForBlock)
// and applies a switch at the start of the first block after it has ended.
//
// Parameters are registered on the message thread before the node is prepared; the reads run on the
// audio thread and neither allocate nor lock. The per-parameter values are relaxed atomics, so the
// message thread may read them (or clear the modulated set) while audio runs.
class HVXNodeHandler_Parameters : private juce::ValueTree::Listener
{
public:
    // Starts listening to the owner's state tree.
    HVXNodeHandler_Parameters (HVXProcessorNodeBase& owner, int numParameters);
    ~HVXNodeHandler_Parameters() override;

    // Stores the parameter at `index` (0 <= index < getNumParameters()). A parameter with more than
    // one mapping writes its current mapping index into the node state under its mapping property.
    void registerParameter (int index, HVXParameter* parameter);

    // Advances the parameter's ramp by `numSamples` (0 reads without advancing), clamps the value
    // reached to 0..1 and, with `store`, records it as the parameter's normalised copy (zeroing its
    // counter). Answers the value as a plain value of the parameter's current mapping, snapped to a
    // legal value.
    float nextSmoothedValue (int index, HVXParameter& parameter, bool store, int numSamples) noexcept;

    int getNumParameters() const noexcept { return (int) parameters.size(); }
    // The parameter at `index`, or null when none is registered there or the index is outside.
    HVXParameter* getParameter (int index) const noexcept;

    // Records a normalised value for the parameter at `index` and zeroes its counter.
    void storeNormalisedValue (int index, float normalisedValue) noexcept;
    float getNormalisedCopy (int index) const noexcept;
    int getCounter (int index) const noexcept;

    // Parameters whose value the node reads through nextSmoothedValue.
    bool isModulated (int index) const noexcept;
    void setModulated (int index, bool isModulated) noexcept;
    void clearModulatedSet() noexcept;

    // The normalised offset that modulation adds to the parameter at `index`; 0 for an index
    // outside the block. Nothing in this product modulates, so every offset stays 0.
    float getModulationOffset (int index) const noexcept;
    void setModulationOffset (int index, float offset) noexcept;

private:
    bool isValidIndex (int index) const noexcept { return index >= 0 && index < getNumParameters(); }

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    std::vector<HVXParameter*> parameters;
    std::vector<std::atomic<float>> normalisedCopies;
    std::vector<std::atomic<int>> counters;
    std::vector<std::atomic<bool>> modulatedSet;
    std::vector<std::atomic<float>> modulationOffsets;
    HVXProcessorNodeBase& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXNodeHandler_Parameters)
};
