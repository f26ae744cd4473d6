#include "BenchSupport.h"

#include "dsp/HVXMultiBandBank.h"

// The crossover as the filter node runs it: set the frequency, split, (compensate the dry copy),
// sum. Arguments: block size, whether the dry copy is compensated, whether the frequency moves
// every block (the sections then design coefficients for every sample).
static void BM_CrossoverSplitAndSum (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    const auto compensate = state.range (1) != 0;
    const auto automated = state.range (2) != 0;

    HVXMultiBandBank bank;
    bank.resetCrossovers();
    bank.prepare (48000.0f, (float) blockSize);

    const auto input = varnel::bench::noiseBlock (blockSize, 0.5f);
    auto block = input;
    auto dry = input;
    juce::Array<float> frequencies { 250.0f };
    int counter = 0;

    for (auto _ : state)
    {
        if (automated)
            frequencies.set (0, (++counter & 1) != 0 ? 250.0f : 260.0f);

        bank.setCrossoverFrequencies (frequencies);
        bank.splitBands (block, blockSize);

        if (compensate)
            bank.compensateDry (dry.getWritePointer (0), dry.getWritePointer (1), blockSize);

        bank.sumBands();
        benchmark::DoNotOptimize (block.getReadPointer (0));
        benchmark::DoNotOptimize (dry.getReadPointer (0));
    }

    varnel::bench::reportTimePerFrame (state, blockSize);
}
BENCHMARK (BM_CrossoverSplitAndSum)
    ->ArgNames ({ "block", "dry", "automated" })
    ->Args ({ 64, 0, 0 })->Args ({ 512, 0, 0 })->Args ({ 64, 1, 0 })->Args ({ 512, 1, 0 })->Args ({ 64, 1, 1 });
