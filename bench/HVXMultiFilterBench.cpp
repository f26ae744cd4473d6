#include "dsp/HVXMultiFilter.h"

#include "BenchSupport.h"
#include "ReferenceFloors.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

// Cost of a stereo biquad section per stereo frame, static and under continuous automation, next
// to its reference floor in the same run: a hand-written biquad with static coefficients, or with
// cookbook coefficients designed for every sample (two biquads on one design for Cascade 1).
// Arguments: sample rate, spread in hundredths. Spread puts the channels at different
// frequencies, which the floor does not model (it designs once for both channels): those runs are
// still measured against it, so that every path reports how far it is from the floor.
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

// A new cutoff target every 32 samples, so the ramp and the per-sample design never stop.
std::vector<float> automationTargets()
{
    std::vector<float> targets (4096);
    juce::Random random (7);

    for (auto& target : targets)
        target = 100.0f * std::pow (100.0f, random.nextFloat());

    return targets;
}

template <int Cascade>
void runSection (benchmark::State& state, bool automated)
{
    juce::ScopedNoDenormals noDenormals;
    const auto sampleRate = (float) state.range (0);
    const auto spread = (float) state.range (1) / 100.0f;

    HVXMultiFilter<Cascade> section;
    section.prepare (sampleRate, (float) blockSize);
    section.setParameters (HVXIIRFilter::ResponseType::LowPass2, 1000.0f, 0.70710677f, spread, 0.0f, true);

    varnel::bench::floors::LowPassChain<1, Cascade + 1> floor;
    floor.prepare (sampleRate, 1000.0f, automated);

    const auto targets = automationTargets();
    StereoNoise noise, floorNoise;
    size_t nextTarget = 0, nextFloorTarget = 0;

    noise.refill();
    section.processBlock (noise.left.data(), noise.right.data(), blockSize);

    const auto ours = [&] {
        noise.refill();

        if (! automated)
        {
            section.processBlock (noise.left.data(), noise.right.data(), blockSize);
        }
        else
        {
            for (int start = 0; start < blockSize; start += automationInterval)
            {
                section.setParameters (HVXIIRFilter::ResponseType::LowPass2, targets[nextTarget], 0.70710677f, spread, 0.0f, false);
                nextTarget = (nextTarget + 1) % targets.size();
                section.processBlock (noise.left.data() + start, noise.right.data() + start, automationInterval);
            }
        }

        benchmark::DoNotOptimize (noise.left.data());
        benchmark::DoNotOptimize (noise.right.data());
    };

    const auto reference = [&] {
        floorNoise.refill();

        for (int start = 0; start < blockSize; start += automationInterval)
        {
            floor.setCutoff (targets[nextFloorTarget]);
            nextFloorTarget = (nextFloorTarget + 1) % targets.size();
            floor.process (floorNoise.left.data() + start, floorNoise.right.data() + start, automationInterval);
        }

        benchmark::DoNotOptimize (floorNoise.left.data());
        benchmark::DoNotOptimize (floorNoise.right.data());
    };

    varnel::bench::compareWithFloor (state, blockSize, ours, reference);
}

template <int Cascade>
void BM_MultiFilterStatic (benchmark::State& state) { runSection<Cascade> (state, false); }

template <int Cascade>
void BM_MultiFilterAutomated (benchmark::State& state) { runSection<Cascade> (state, true); }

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
