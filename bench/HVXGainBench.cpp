#include "BenchSupport.h"

#include "dsp/HVXAmpModulator.h"
#include "dsp/HVXDryWet.h"
#include "dsp/HVXGain.h"

// The gain on its two paths: steady (one vector multiply per channel) and ramping (per sample,
// with a power whenever the dB value moves). Arguments: block size, ramping.
static void BM_Gain (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    const auto ramping = state.range (1) != 0;

    HVXGain gain;
    gain.prepare (48000.0f, (float) blockSize);
    gain.setGainDecibels (-6.0f);
    auto block = varnel::bench::noiseBlock (blockSize, 0.5f);
    int counter = 0;

    const double timingStart = varnel::bench::threadSeconds();

    for (auto _ : state)
    {
        if (ramping)
            gain.setGainDecibels ((++counter & 1) != 0 ? -6.0f : -12.0f); // a new ramp every block
        else
            gain.setGainDecibels (0.0f);

        gain.processBlock (block);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    varnel::bench::reportTimePerFrame (state, blockSize, timingStart);
}
BENCHMARK (BM_Gain)->ArgNames ({ "block", "ramping" })->Args ({ 64, 0 })->Args ({ 512, 0 })->Args ({ 64, 1 })->Args ({ 512, 1 });

// The dry/wet mix with a steady wet amount (vector path) and with a ramp in every block.
static void BM_DryWetMix (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    const auto ramping = state.range (1) != 0;

    HVXDryWet dryWet;
    dryWet.prepare (48000.0f, (float) blockSize);
    auto block = varnel::bench::noiseBlock (blockSize, 0.5f);
    int counter = 0;

    const double timingStart = varnel::bench::threadSeconds();

    for (auto _ : state)
    {
        dryWet.setWet (ramping && (++counter & 1) != 0 ? 0.4f : 0.6f);
        dryWet.pushDry (block, blockSize);
        dryWet.mix (block, blockSize);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    varnel::bench::reportTimePerFrame (state, blockSize, timingStart);
}
BENCHMARK (BM_DryWetMix)->ArgNames ({ "block", "ramping" })->Args ({ 64, 0 })->Args ({ 64, 1 });

// The amplitude modulator as the node uses it: tick, level gain, depth law on both channels.
static void BM_AmpModulator (benchmark::State& state)
{
    constexpr int blockSize = 64;
    HVXAmpModulator modulator;
    modulator.prepare (48000.0f, blockSize);
    HVXGain level;
    level.setRange (-90.0f, 12.0f, -78.0f);
    level.prepare (48000.0f, blockSize);
    auto block = varnel::bench::noiseBlock (blockSize, 0.5f);
    const float depth = 0.7f;

    const double timingStart = varnel::bench::threadSeconds();

    for (auto _ : state)
    {
        modulator.setFrequencies (1000.0f, 1000.0f);
        modulator.setPhaseOffsets (0.0f, 0.0f);
        level.setGainDecibels (-3.6f);
        auto* left = block.getWritePointer (0);
        auto* right = block.getWritePointer (1);

        for (int i = 0; i < blockSize; ++i)
        {
            modulator.tick();
            level.processSample (modulator.leftOutput, modulator.rightOutput);
            left[i] *= 1.0f - depth + 2.0f * depth * modulator.getModulation (0);
            right[i] *= 1.0f - depth + 2.0f * depth * modulator.getModulation (1);
        }

        benchmark::DoNotOptimize (left);
    }

    varnel::bench::reportTimePerFrame (state, blockSize, timingStart);
}
BENCHMARK (BM_AmpModulator);
