#pragma once

#include "foundation/HVXDataFolders.h"
#include "foundation/HVXSharedVocabulary.h"
#include "plugin/HVXProcessorSettings.h"
#include "plugin/VarnelFilterAudioProcessor.h"

#include "BackgroundMessageThread.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <thread>

// The whole plug-in processor as a benchmark or the soak drives it: the calling thread plays the
// host's audio thread while a message thread of its own runs beside it.
namespace varnel::bench
{
// The processor keeps its settings and log under a temporary folder of the benchmark's, and its
// start-up sends nothing.
class ScopedBenchDataRoot
{
public:
    ScopedBenchDataRoot()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("varnel-bench-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64())))
    {
        folder.createDirectory();
        hvx::setDataRootForTesting (folder);
    }

    ~ScopedBenchDataRoot()
    {
        hvx::setDataRootForTesting ({});
        folder.deleteRecursively();
    }

private:
    juce::File folder;
};

class BenchProcessor : private ScopedBenchDataRoot,
                       public VarnelFilterAudioProcessor
{
public:
    // Background work stops before any part of the processor goes.
    ~BenchProcessor() override { stopBackgroundWork(); }

    // Built quietly (its start-up sends nothing) and prepared with `stages` oversampling stages.
    static std::unique_ptr<BenchProcessor> create (int stages, double sampleRate, int blockSize)
    {
        std::unique_ptr<BenchProcessor> processor;
        {
            const HVXProcessorManagers::ScopedQuietStartUp quiet;
            processor = std::make_unique<BenchProcessor>();
        }

        processor->getProcessorSettings()->settingsTree.setProperty (ProcessorSettingsKeys::oversamplingFactor, stages, nullptr);
        processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
        return processor;
    }
};

} // namespace varnel::bench
