#include "BenchSupport.h"
#include "ReferenceFloors.h"

#include "dsp/HVXLanes.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

// The reference floors on their own, per stereo frame at 48 kHz in 512-frame blocks (a new cutoff
// target every 32 frames while moving). The engine benchmarks run the same floors beside
// themselves; these give the floors' own figures and JUCE's 4x oversampling, the price of running
// any engine oversampled.
namespace
{
// VARNEL_BASELINE_LANES=1 runs every benchmark with the engine's baseline lane kernels (SSE2 on
// x86-64), as on a processor without AVX2.
const bool baselineLanesChosen = [] {
    const auto* choice = std::getenv ("VARNEL_BASELINE_LANES");
    const bool baseline = choice != nullptr && choice[0] == '1';

    if (baseline)
        hvxWideLanesEnabled.store (false);

    return baseline;
}();

constexpr float sampleRate = 48000.0f;
constexpr int blockSize = 512;
constexpr int setUpInterval = 32;

template <typename Kernel>
void runFloor (benchmark::State& state, bool moving)
{
    Kernel kernel;
    kernel.prepare (sampleRate, 1000.0f, moving);

    // Named, not bound: the measured lambdas capture the two inputs.
    const auto input = varnel::bench::stereoNoiseVectors (blockSize);
    const auto& inputLeft = input.first;
    const auto& inputRight = input.second;
    auto left = inputLeft, right = inputRight;
    juce::ScopedNoDenormals noDenormals;
    int step = 0;

    const double timingStart = varnel::bench::threadSeconds();

    for (auto _ : state)
    {
        left = inputLeft;
        right = inputRight;

        for (int start = 0; start < blockSize; start += setUpInterval)
        {
            const float cutoff = 300.0f * std::exp2 ((float) (step++ % 64) / 12.0f);

            if constexpr (requires { kernel.setCutoff (cutoff); })
                kernel.setCutoff (cutoff);
            else
                kernel.setFrequency (cutoff);

            kernel.process (left.data() + start, right.data() + start, setUpInterval);
        }

        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }

    varnel::bench::reportTimePerFrame (state, blockSize, timingStart);
}

void BM_FloorBiquadStatic (benchmark::State& state) { runFloor<varnel::bench::floors::LowPassChain<1>> (state, false); }
void BM_FloorBiquadMoving (benchmark::State& state) { runFloor<varnel::bench::floors::LowPassChain<1>> (state, true); }
void BM_FloorEightSectionsStatic (benchmark::State& state) { runFloor<varnel::bench::floors::LowPassChain<8>> (state, false); }
void BM_FloorEightSectionsMoving (benchmark::State& state) { runFloor<varnel::bench::floors::LowPassChain<8>> (state, true); }
void BM_FloorCombBankStatic (benchmark::State& state) { runFloor<varnel::bench::floors::CombBank<4, 1>> (state, false); }
void BM_FloorCombBankMoving (benchmark::State& state) { runFloor<varnel::bench::floors::CombBank<4, 1>> (state, true); }
void BM_FloorPhaserStatic (benchmark::State& state) { runFloor<varnel::bench::floors::Phaser> (state, false); }
void BM_FloorPhaserMoving (benchmark::State& state) { runFloor<varnel::bench::floors::Phaser> (state, true); }

void BM_FloorOversampling4x (benchmark::State& state)
{
    varnel::bench::floors::Oversampling4x oversampling;
    oversampling.prepare (blockSize);

    // Named, not bound: the measured lambdas capture the two inputs.
    const auto input = varnel::bench::stereoNoiseVectors (blockSize);
    const auto& inputLeft = input.first;
    const auto& inputRight = input.second;
    auto left = inputLeft, right = inputRight;
    juce::ScopedNoDenormals noDenormals;

    const double timingStart = varnel::bench::threadSeconds();

    for (auto _ : state)
    {
        left = inputLeft;
        right = inputRight;
        oversampling.process (left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }

    varnel::bench::reportTimePerFrame (state, blockSize, timingStart);
}
} // namespace

BENCHMARK (BM_FloorBiquadStatic);
BENCHMARK (BM_FloorBiquadMoving);
BENCHMARK (BM_FloorEightSectionsStatic);
BENCHMARK (BM_FloorEightSectionsMoving);
BENCHMARK (BM_FloorCombBankStatic);
BENCHMARK (BM_FloorCombBankMoving);
BENCHMARK (BM_FloorPhaserStatic);
BENCHMARK (BM_FloorPhaserMoving);
BENCHMARK (BM_FloorOversampling4x);
