#pragma once

class HVXProcessorInterface;

// Mix-in base of every class that reaches the rest of its plug-in instance: it keeps the processor
// interface handed to its constructor. The processor outlives every holder, so the pointer stays
// valid for the holder's whole life. It may be null only in tests that need no processor.
class HVXProcessorAccess
{
public:
    explicit HVXProcessorAccess (HVXProcessorInterface* processor) noexcept
        : processorInterface (processor)
    {
    }

    HVXProcessorInterface* getProcessorInterface() const noexcept { return processorInterface; }

protected:
    ~HVXProcessorAccess() = default;

    HVXProcessorInterface* const processorInterface;
};
