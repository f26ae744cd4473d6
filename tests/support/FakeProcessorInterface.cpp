/*
 * Supplies the two services that need a real object behind them, a logger and an audio processor,
 * preferring the one a test has set and otherwise creating its own on first use.
 */
#include "support/FakeProcessorInterface.h"

#include "foundation/HVXLogStream.h"
#include "foundation/HVXLogger.h"
#include "support/FakeAudioProcessor.h"

namespace varnel::test
{
FakeProcessorInterface::FakeProcessorInterface() = default;
FakeProcessorInterface::~FakeProcessorInterface() = default;

HVXLogStream FakeProcessorInterface::getOrCreateLogger()
{
    if (logger == nullptr)
    {
        ownLogger = std::make_unique<HVXLogger> (this);
        // Also fills the public field, so getLogger() and later calls give this same logger.
        logger = ownLogger.get();
    }

    return HVXLogStream (*logger);
}

juce::AudioProcessor& FakeProcessorInterface::getAudioProcessor()
{
    if (audioProcessor != nullptr)
        return *audioProcessor;

    if (ownAudioProcessor == nullptr)
        ownAudioProcessor = std::make_unique<FakeAudioProcessor>();

    return *ownAudioProcessor;
}
} // namespace varnel::test
