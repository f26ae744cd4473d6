/*
 * Measures one filter stage against a hand-written floor on the same noise. runStage builds both,
 * wraps each in a lambda that filters a fresh copy of the block in short steps, and hands the
 * lambdas to compareWithFloor, which alternates them and reports both times and their ratio.
 */
#include "dsp/HVXMonoTPTFilter.h"

#include "BenchSupport.h"
#include "ReferenceFloors.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

// One state-variable all-pass stage alone (mono), static and with its cutoff moving every 32
// samples, next to its floor in the same run: the same stage written by hand, its tangent from the
// maths library, designed for every sample when moving. Argument: sample rate.
namespace
{
constexpr int blockSize = 512;
// Must divide blockSize, because the inner steps run a full interval without checking the array's
// end; 512 / 32 gives 16 steps per block.
constexpr int setUpInterval = 32;

void runStage (benchmark::State& state, bool automated)
{
    juce::ScopedNoDenormals noDenormals;
    const auto sampleRate = (float) state.range (0);
    constexpr float q = 0.35355338f;

    HVXMonoTPTFilter stage;
    stage.prepare (sampleRate, (float) blockSize);
    stage.setParameters (HVXMonoTPTFilter::AllPass, 1000.0f, q);

    varnel::bench::floors::SingleStage floor;
    floor.q = q;
    floor.prepare (sampleRate, 1000.0f, automated);

    std::array<float, blockSize> source {}, samples {}, floorSamples {};
    juce::Random random (5);

    for (auto& x : source)
        x = random.nextFloat() * 2.0f - 1.0f;

    // Drawn ahead so that the random numbers and powers stay out of the timing. Cutoffs spread
    // evenly by ratio from 100 Hz to about 10 kHz: a draw of 0.5 gives 100 * 10 = 1000 Hz.
    std::vector<float> targets (4096);
    for (auto& target : targets)
        target = 100.0f * std::pow (100.0f, random.nextFloat());
    // Separate positions, since compareWithFloor may run the two lambdas a different number of
    // times; each walks the same sequence from its start.
    size_t nextTarget = 0, nextFloorTarget = 0;

    const auto ours = [&] {
        samples = source;

        for (int start = 0; start < blockSize; start += setUpInterval)
        {
            if (automated)
            {
                stage.setParameters (HVXMonoTPTFilter::AllPass, targets[nextTarget], q);
                nextTarget = (nextTarget + 1) % targets.size();
            }

            for (int i = start; i < start + setUpInterval; ++i)
                samples[(size_t) i] = stage.processSample (samples[(size_t) i]);
        }

        benchmark::DoNotOptimize (samples.data());
    };

    const auto reference = [&] {
        floorSamples = source;

        for (int start = 0; start < blockSize; start += setUpInterval)
        {
            floor.setFrequency (targets[nextFloorTarget]);
            nextFloorTarget = (nextFloorTarget + 1) % targets.size();
            floor.process (floorSamples.data() + start, setUpInterval);
        }

        benchmark::DoNotOptimize (floorSamples.data());
    };

    // The signal is mono, so a frame here is one sample.
    varnel::bench::compareWithFloor (state, blockSize, ours, reference);
}

void BM_TPTStageStatic (benchmark::State& state) { runStage (state, false); }
void BM_TPTStageAutomated (benchmark::State& state) { runStage (state, true); }
} // namespace

BENCHMARK (BM_TPTStageStatic)->Arg (48000)->Arg (192000);
BENCHMARK (BM_TPTStageAutomated)->Arg (48000)->Arg (192000);
