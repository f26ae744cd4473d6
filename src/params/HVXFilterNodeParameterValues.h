#pragma once

#include "params/HVXFilterNodeParameterDefinitions.h"
#include "params/HVXParameter.h"

#include <array>
#include <atomic>

// The filter node's plain-value cache: the current plain value of each of its eleven parameters, in
// parameter-index order, which the node's block processing reads instead of the parameters
// themselves. The node fills it once per block from its parameter block with the operations below.
//
// The parameter block is the node's (HVXNodeHandler_Parameters); any type with these members fits:
//
//     HVXParameter* getParameter (int index);
//     bool isModulated (int index);
//     float nextSmoothedValue (int index, HVXParameter&, bool store, int numSamples);
//     void storeNormalisedValue (int index, float normalisedValue);   // zeroes the index's counter
//
// A parameter counts as modulated when its definition is modulatable and the block marks its
// index; it is then read through the block's modulated read, else through its own ramp. In this
// product nothing marks an index.
//
// The operations run on the audio thread inside the node's block processing: each is a fixed run of
// eleven reads, without allocation and without a lock of its own. Entries are relaxed atomics
// because the editor's views read some of them on the message thread.
class HVXFilterNodeParameterValues
{
public:
    static constexpr int numParameters = HVXFilterNodeParameterDefinitions::numParameters;

    // Ends every parameter's ramp at its present value and fills the cache. Run at the start of a
    // block when playback started or the tempo scale changed.
    template <typename ParameterBlock>
    void resetParameterSmoothing (ParameterBlock& block) noexcept
    {
        for (int index = 0; index < numParameters; ++index)
            if (auto* parameter = block.getParameter (index))
            {
                parameter->getRamp().setCurrentAndTargetValue (parameter->getValue());
                refresh (block, index, *parameter, 0);
            }
    }

    // Advances every parameter's ramp by the block's length and fills the cache. Run every block,
    // before the audio is processed.
    template <typename ParameterBlock>
    void advanceParameterValues (ParameterBlock& block, int numSamples) noexcept
    {
        for (int index = 0; index < numParameters; ++index)
            if (auto* parameter = block.getParameter (index))
                refresh (block, index, *parameter, numSamples);
    }

    // Fills the cache without moving a ramp or taking a change.
    template <typename ParameterBlock>
    void readParameterValues (ParameterBlock& block) noexcept
    {
        for (int index = 0; index < numParameters; ++index)
            if (auto* parameter = block.getParameter (index))
                set (index, isModulated (block, index, *parameter) ? block.nextSmoothedValue (index, *parameter, false, 0)
                                                                   : parameter->getSmoothedValue (0));
    }

    float get (int index) const noexcept { return values[(size_t) index].load (std::memory_order_relaxed); }

    // The block processing replaces a few entries by values it derives during the block.
    void set (int index, float plainValue) noexcept { values[(size_t) index].store (plainValue, std::memory_order_relaxed); }

private:
    template <typename ParameterBlock>
    static bool isModulated (ParameterBlock& block, int index, const HVXParameter& parameter) noexcept
    {
        return parameter.getDefinition().modulatable && block.isModulated (index);
    }

    template <typename ParameterBlock>
    void refresh (ParameterBlock& block, int index, HVXParameter& parameter, int numSamples) noexcept
    {
        if (isModulated (block, index, parameter))
        {
            set (index, block.nextSmoothedValue (index, parameter, true, numSamples));
            return;
        }

        // A value changed since the last read is recorded as the node's normalised copy.
        if (parameter.hasValueChangedSinceRead())
        {
            block.storeNormalisedValue (index, parameter.getValue());
            parameter.clearValueChangedSinceRead();
        }

        set (index, parameter.getSmoothedValue (numSamples));
    }

    std::array<std::atomic<float>, (size_t) numParameters> values {};
};
