#include "dsp/HVXMultiFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

// Cost of a stereo biquad section per stereo frame, static and under continuous automation.
// Arguments: sample rate, spread in hundredths.
namespace
{
constexpr int blockSize = 512;
constexpr int automationInterval = 32;

struct StereoNoise
{
    StereoNoise()
    {
        juce::Random random (42);
        for (auto* channel : { &sourceLeft, &sourceRight })
            for (auto& x : *channel)
                x = random.nextFloat() * 2.0f - 1.0f;
    }

    void refill()
    {
        left = sourceLeft;
        right = sourceRight;
    }

    std::array<float, blockSize> sourceLeft {}, sourceRight {}, left {}, right {};
};

void reportPerFrame (benchmark::State& state, int stagesPerChannel)
{
    const auto frames = (double) state.iterations() * blockSize;
    state.counters["ns_per_frame"] = benchmark::Counter (frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["ns_per_frame_per_stage"] = benchmark::Counter (frames * stagesPerChannel,
                                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <int Cascade>
void BM_MultiFilterStatic (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    const auto sampleRate = (float) state.range (0);
    const auto spread = (float) state.range (1) / 100.0f;

    HVXMultiFilter<Cascade> section;
    section.prepare (sampleRate, (float) blockSize);
    section.setParameters (HVXIIRFilter::LowPass2, 1000.0f, 0.70710677f, spread, 0.0f, true);

    StereoNoise noise;
    noise.refill();
    section.processBlock (noise.left.data(), noise.right.data(), blockSize);

    for (auto _ : state)
    {
        noise.refill();
        section.processBlock (noise.left.data(), noise.right.data(), blockSize);
        benchmark::DoNotOptimize (noise.left.data());
        benchmark::DoNotOptimize (noise.right.data());
    }

    reportPerFrame (state, Cascade + 1);
}

template <int Cascade>
void BM_MultiFilterAutomated (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    const auto sampleRate = (float) state.range (0);
    const auto spread = (float) state.range (1) / 100.0f;

    HVXMultiFilter<Cascade> section;
    section.prepare (sampleRate, (float) blockSize);
    section.setParameters (HVXIIRFilter::LowPass2, 1000.0f, 0.70710677f, spread, 0.0f, true);

    // A new cutoff target every 32 samples, so the ramp and the per-sample design never stop.
    std::vector<float> targets (4096);
    juce::Random random (7);
    for (auto& target : targets)
        target = 100.0f * std::pow (100.0f, random.nextFloat());

    StereoNoise noise;
    size_t nextTarget = 0;

    for (auto _ : state)
    {
        noise.refill();

        for (int start = 0; start < blockSize; start += automationInterval)
        {
            section.setParameters (HVXIIRFilter::LowPass2, targets[nextTarget], 0.70710677f, spread, 0.0f, false);
            nextTarget = (nextTarget + 1) % targets.size();
            section.processBlock (noise.left.data() + start, noise.right.data() + start, automationInterval);
        }

        benchmark::DoNotOptimize (noise.left.data());
        benchmark::DoNotOptimize (noise.right.data());
    }

    reportPerFrame (state, Cascade + 1);
}

void rateAndSpread (benchmark::internal::Benchmark* b)
{
    for (const auto rate : { 48000, 192000 })
        for (const auto spread : { 0, 50 })
            b->Args ({ rate, spread });
}
} // namespace

BENCHMARK (BM_MultiFilterStatic<0>)->Apply (rateAndSpread);
BENCHMARK (BM_MultiFilterStatic<1>)->Apply (rateAndSpread);
BENCHMARK (BM_MultiFilterAutomated<0>)->Apply (rateAndSpread);
BENCHMARK (BM_MultiFilterAutomated<1>)->Apply (rateAndSpread);
