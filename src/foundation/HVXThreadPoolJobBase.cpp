/*
 * Gives a job guarded use of the processor through its own lifeline or, without one, its parent's.
 */
#include "foundation/HVXThreadPoolJobBase.h"

HVXThreadPoolJobBase::HVXThreadPoolJobBase (const juce::String& jobName)
    : juce::ThreadPoolJob (jobName)
{
}

HVXThreadPoolJobBase::~HVXThreadPoolJobBase() = default;

HVXProcessorLifeline::Use HVXThreadPoolJobBase::useProcessor() const
{
    auto line = lifeline;

    // A job that its pool runs directly is itself the current job, hence the parent test.
    if (line == nullptr)
        if (const auto* parent = dynamic_cast<const HVXThreadPoolJobBase*> (juce::ThreadPoolJob::getCurrentThreadPoolJob()))
            if (parent != this)
                line = parent->lifeline;

    return HVXProcessorLifeline::use (line);
}
