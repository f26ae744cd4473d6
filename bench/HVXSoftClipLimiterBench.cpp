#include "BenchSupport.h"

#include "dsp/HVXSoftClipLimiter.h"

// The limiter in modes 1 and 2 on a loud signal (every sample above the knee: two logarithms and
// two powers per frame) and on a moderate one. Arguments: mode, block size, amplitude in percent.
static void BM_SoftClipLimiter (benchmark::State& state)
{
    const auto mode = (int) state.range (0);
    const auto blockSize = (int) state.range (1);
    const auto amplitude = (float) state.range (2) / 100.0f;

    HVXSoftClipLimiter limiter;
    limiter.prepare (48000.0f, (float) blockSize);
    const auto input = varnel::bench::noiseBlock (blockSize, amplitude);
    auto block = input;

    const double timingStart = varnel::bench::threadSeconds();

    for (auto _ : state)
    {
        // A fresh copy every time (a small part of the cost), so that the level stays loud.
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::copy (block.getWritePointer (channel), input.getReadPointer (channel), blockSize);

        limiter.configureForMode (mode);
        limiter.processBlock (block.getWritePointer (0), block.getWritePointer (1), blockSize);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    varnel::bench::reportTimePerFrame (state, blockSize, timingStart);
}
BENCHMARK (BM_SoftClipLimiter)
    ->ArgNames ({ "mode", "block", "amplitude%" })
    ->Args ({ 1, 512, 800 })
    ->Args ({ 2, 512, 800 })
    ->Args ({ 1, 512, 50 })
    ->Args ({ 2, 512, 50 });
