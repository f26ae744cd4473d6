#include "dsp/HVXVarnelFilter.h"

#include "dsp/HVXFilterTypeSetup.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

// Cost of the top filter per stereo frame for representative types of each engine, driven the way
// the filter node drives it: per 64-frame sub-block at 48 kHz the type, the parameters, the engine
// set-up and the block. "Automated" moves cutoff and morph every sub-block, so ramps never rest.
namespace
{
constexpr float sampleRate = 48000.0f;
constexpr int subBlock = 64;
} // namespace

static void BM_VarnelFilter (benchmark::State& state)
{
    const auto mode = (int32_t) state.range (0);
    const bool automated = state.range (1) != 0;
    state.SetLabel (HVXFilterMode::getName (mode));

    auto filter = std::make_unique<HVXVarnelFilter>();
    filter->prepare (sampleRate, (float) subBlock);

    const auto [inputLeft, inputRight] = varnel::bench::stereoNoiseVectors (subBlock);
    std::vector<float> left (inputLeft.size()), right (inputRight.size());

    juce::ScopedNoDenormals noDenormals;
    int block = 0;

    for (auto _ : state)
    {
        left = inputLeft;
        right = inputRight;

        const float step = automated ? (float) (block++ % 64) : 0.0f;
        const float cutoff = 300.0f * std::exp2 (step / 12.0f);
        const float morph = automated ? step / 64.0f : 0.4f;
        HVXFilterTypeSetup::process (*filter, mode, cutoff, 0.6f, 0.2f, morph, left.data(), right.data(), subBlock);

        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }

    // Seconds per stereo frame (shown with an SI prefix, e.g. "25n" for 25 ns).
    state.counters["per_frame"] = benchmark::Counter ((double) state.iterations() * subBlock,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_VarnelFilter)
    ->ArgNames ({ "mode", "automated" })
    ->ArgsProduct ({ { HVXFilterMode::LowPass48,
                       HVXFilterMode::Morph24, HVXFilterMode::Crest, HVXFilterMode::VowelFull24,
                       HVXFilterMode::Barber, HVXFilterMode::SeriesOdd,
                       HVXFilterMode::CombPlus, HVXFilterMode::CombShift, HVXFilterMode::LowPassComb,
                       HVXFilterMode::BandPassComb, HVXFilterMode::LowPassAura,
                       HVXFilterMode::Phaser8Plus },
                     { 0, 1 } });
