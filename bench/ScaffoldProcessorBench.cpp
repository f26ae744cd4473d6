/*
 * Times a processor's block callback on stereo noise at 48 kHz, with construction, preparation and
 * noise generation kept outside the timed loop.
 */
#include "plugin/ScaffoldProcessor.h"

#include <benchmark/benchmark.h>

// Cost of one host block through the plug-in's processor.
static void BM_ProcessorBlock (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    ScaffoldProcessor processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, blockSize);
    processor.prepareToPlay (48000.0, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (1);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (channel, i, random.nextFloat() - 0.5f);

    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        // Works in place without a refill, so each pass takes the previous pass's output as input.
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // Counts frames, not channel samples: 512 per iteration at block size 512.
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_ProcessorBlock)->Arg (64)->Arg (512);
