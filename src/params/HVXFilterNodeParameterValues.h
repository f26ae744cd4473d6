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
            {
                if (isModulated (block, index, *parameter))
                    takeModulated (index, *parameter, block.nextSmoothedValue (index, *parameter, false, 0));
                else
                    take (index, parameter->readSmoothedValueForBlock (0));
            }
    }

    float get (int index) const noexcept { return values[(size_t) index].load (std::memory_order_relaxed); }

    // The block processing replaces a few entries by values it derives during the block.
    void set (int index, float plainValue) noexcept { values[(size_t) index].store (plainValue, std::memory_order_relaxed); }

    // The mapping the entry's value was read under. The block interprets a value by this index, not
    // by the parameter's mapping of the moment, which a switch on another thread may already have
    // changed.
    int getMappingIndex (int index) const noexcept { return mappings[(size_t) index].load (std::memory_order_relaxed); }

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
            takeModulated (index, parameter, block.nextSmoothedValue (index, parameter, true, numSamples));
            return;
        }

        // A value changed since the last read is recorded as the node's normalised copy.
        if (parameter.hasValueChangedSinceRead())
        {
            block.storeNormalisedValue (index, parameter.getValue());
            parameter.clearValueChangedSinceRead();
        }

        take (index, parameter.readSmoothedValueForBlock (numSamples));
    }

    // A read that a mapping switch made unusable keeps the previous read and its mapping. The
    // previous read, not the entry: the block may have replaced the entry by a value it derived
    // (the cutoff in Hz), which the kept mapping would misread.
    void take (int index, const std::optional<HVXParameter::BlockRead>& read) noexcept
    {
        if (read.has_value())
        {
            lastReads[(size_t) index] = read->plainValue;
            mappings[(size_t) index].store (read->mappingIndex, std::memory_order_relaxed);
        }

        set (index, lastReads[(size_t) index]);
    }

    void takeModulated (int index, const HVXParameter& parameter, float plainValue) noexcept
    {
        lastReads[(size_t) index] = plainValue;
        set (index, plainValue);
        mappings[(size_t) index].store (parameter.getCurrentMappingIndex(), std::memory_order_relaxed);
    }

    std::array<std::atomic<float>, (size_t) numParameters> values {};
    std::array<std::atomic<int>, (size_t) numParameters> mappings {};
    // The plain values as last read, before any block replaced an entry; audio thread only.
    std::array<float, (size_t) numParameters> lastReads {};
};
