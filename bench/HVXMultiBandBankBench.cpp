#include "BenchSupport.h"
#include "ReferenceFloors.h"

#include "dsp/HVXMultiBandBank.h"

// The crossover as the filter node runs it: set the frequency, split, (compensate the dry copy),
// sum; next to its floor in the same run, a hand-written Linkwitz-Riley split (and dry all-pass)
// designed for every sample while the frequency moves. The input is fresh in every round.
// Arguments: block size, whether the dry copy is compensated, whether the frequency moves every
// block (the sections then design coefficients for every sample).
static void BM_CrossoverSplitAndSum (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    const auto compensate = state.range (1) != 0;
    const auto automated = state.range (2) != 0;
    constexpr float sampleRate = 48000.0f;

    HVXMultiBandBank bank;
    bank.resetCrossovers();
    bank.prepare (sampleRate, (float) blockSize);

    varnel::bench::floors::CrossoverWithDryPath floor;
    floor.prepare (sampleRate, 250.0f, automated);

    const auto input = varnel::bench::noiseBlock (blockSize, 0.5f);
    auto block = input, dry = input, floorBlock = input, floorDry = input;
    juce::Array<float> frequencies { 250.0f };
    int counter = 0, floorCounter = 0;

    juce::ScopedNoDenormals noDenormals;

    const auto ours = [&] {
        block.makeCopyOf (input, true);
        dry.makeCopyOf (input, true);

        if (automated)
            frequencies.set (0, (++counter & 1) != 0 ? 250.0f : 260.0f);

        bank.setCrossoverFrequencies (frequencies);
        bank.splitBands (block, blockSize);

        if (compensate)
            bank.compensateDry (dry.getWritePointer (0), dry.getWritePointer (1), blockSize);

        bank.sumBands();
        benchmark::DoNotOptimize (block.getReadPointer (0));
        benchmark::DoNotOptimize (dry.getReadPointer (0));
    };

    const auto reference = [&] {
        floorBlock.makeCopyOf (input, true);
        floorDry.makeCopyOf (input, true);
        floor.setFrequency ((++floorCounter & 1) != 0 ? 250.0f : 260.0f);
        floor.process (floorBlock.getWritePointer (0), floorBlock.getWritePointer (1),
                       compensate ? floorDry.getWritePointer (0) : nullptr,
                       compensate ? floorDry.getWritePointer (1) : nullptr, blockSize);
        benchmark::DoNotOptimize (floorBlock.getReadPointer (0));
        benchmark::DoNotOptimize (floorDry.getReadPointer (0));
    };

    varnel::bench::compareWithFloor (state, blockSize, ours, reference);
}
BENCHMARK (BM_CrossoverSplitAndSum)
    ->ArgNames ({ "block", "dry", "automated" })
    ->Args ({ 64, 0, 0 })
    ->Args ({ 512, 0, 0 })
    ->Args ({ 64, 1, 0 })
    ->Args ({ 512, 1, 0 })
    ->Args ({ 64, 1, 1 });
