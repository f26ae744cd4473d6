#include "dsp/HVXMorphFilter.h"

#include <benchmark/benchmark.h>

#include <juce_core/juce_core.h>

#include <algorithm>
#include <vector>

// Cost of the morph engine per stereo frame at 48 kHz in its heaviest modes, as the top filter
// drives it: configure once per 32-sample sub-block, then processSample for every frame.
//   BM_MorphStatic: parameters stand still, so no section designs coefficients.
//   BM_MorphAutomated: cutoff and morph move every sub-block (continuous host automation), so
//   every section ramps and designs coefficients on every sample; the third argument is the
//   spread in percent (non-zero spread designs the two channels separately).
namespace
{
constexpr float sampleRate = 48000.0f;
constexpr int subBlockSize = 32;
constexpr int blockSize = 512;

std::vector<float> makeNoise (int seed)
{
    juce::Random random (seed);
    std::vector<float> noise ((size_t) blockSize);

    for (auto& sample : noise)
        sample = random.nextFloat() - 0.5f;

    return noise;
}

void setFrameCounter (benchmark::State& state)
{
    state.counters["time_per_frame"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

static void BM_MorphStatic (benchmark::State& state)
{
    const auto mode = (int) state.range (0);
    HVXMorphFilter engine;
    engine.prepare (sampleRate, (float) subBlockSize);
    engine.configure (mode, 1000.0f, 3.0f, 0.0f, 0.4f);

    auto left = makeNoise (1), right = makeNoise (2);

    // Let every ramp end first.
    for (int i = 0; i < 4; ++i)
        for (int n = 0; n < blockSize; ++n)
            engine.processSample (left[(size_t) n], right[(size_t) n]);

    const auto inputLeft = makeNoise (1), inputRight = makeNoise (2);

    for (auto _ : state)
    {
        // Fresh input every block (a copy costs a few hundred ns against tens of microseconds).
        std::copy (inputLeft.begin(), inputLeft.end(), left.begin());
        std::copy (inputRight.begin(), inputRight.end(), right.begin());

        for (int start = 0; start < blockSize; start += subBlockSize)
        {
            engine.configure (mode, 1000.0f, 3.0f, 0.0f, 0.4f);

            for (int n = start; n < start + subBlockSize; ++n)
                engine.processSample (left[(size_t) n], right[(size_t) n]);
        }

        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }

    setFrameCounter (state);
}

static void BM_MorphAutomated (benchmark::State& state)
{
    const auto mode = (int) state.range (0);
    const auto spread = (float) state.range (1) * 0.01f;
    HVXMorphFilter engine;
    engine.prepare (sampleRate, (float) subBlockSize);

    const auto inputLeft = makeNoise (1), inputRight = makeNoise (2);
    auto left = inputLeft, right = inputRight;
    int subBlock = 0;

    for (auto _ : state)
    {
        // Fresh input every block (a copy costs a few hundred ns against tens of microseconds).
        std::copy (inputLeft.begin(), inputLeft.end(), left.begin());
        std::copy (inputRight.begin(), inputRight.end(), right.begin());

        for (int start = 0; start < blockSize; start += subBlockSize)
        {
            // A slow sweep of cutoff and morph that never settles: new targets every sub-block.
            const float phase = (float) (subBlock++ % 1024) / 1024.0f;
            const float sweep = phase < 0.5f ? 2.0f * phase : 2.0f - 2.0f * phase;
            engine.configure (mode, 200.0f + 4000.0f * sweep, 3.0f, spread, sweep);

            for (int n = start; n < start + subBlockSize; ++n)
                engine.processSample (left[(size_t) n], right[(size_t) n]);
        }

        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }

    setFrameCounter (state);
}

BENCHMARK (BM_MorphStatic)->ArgName ("mode")->Arg (2)->Arg (4)->Arg (12)->Arg (20)->Arg (21)->Arg (26);
BENCHMARK (BM_MorphAutomated)->ArgNames ({ "mode", "spread%" })
    ->Args ({ 2, 0 })->Args ({ 4, 0 })->Args ({ 12, 0 })->Args ({ 20, 0 })->Args ({ 21, 0 })->Args ({ 26, 0 })
    ->Args ({ 2, 30 })->Args ({ 4, 30 })->Args ({ 12, 30 })->Args ({ 20, 30 })->Args ({ 21, 30 })->Args ({ 26, 30 });
