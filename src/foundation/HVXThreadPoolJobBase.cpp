#include "foundation/HVXThreadPoolJobBase.h"

HVXThreadPoolJobBase::HVXThreadPoolJobBase (const juce::String& jobName)
    : juce::ThreadPoolJob (jobName)
{
}

HVXThreadPoolJobBase::~HVXThreadPoolJobBase() = default;
