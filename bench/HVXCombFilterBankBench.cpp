#include "dsp/HVXCombFilterBank.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

// Cost of the comb bank per stereo frame for each routing, with the set-up the filter node makes
// once per 64-frame sub-block at 48 kHz. "Automated" moves the cutoff every sub-block, so the
// combs' and sections' ramps never rest, which is the realistic worst case under host automation.
// With spread the two channels of every section sit at different frequencies and are designed apart.
namespace
{
constexpr float sampleRate = 48000.0f;
constexpr int subBlock = 64;

void setUpRouting (HVXCombFilterBank& bank, int routing, float cutoff, float spread)
{
    bank.frequencyLeft = cutoff * (spread == 0.0f ? 1.0f : 0.8f);
    bank.frequencyRight = cutoff * (spread == 0.0f ? 1.0f : 1.4f);
    const float feedback = 0.8f;

    switch (routing)
    {
        case 0: // "Comb +"
            bank.combType = 0;
            bank.combA.setParameters (bank.frequencyLeft, bank.frequencyRight, 0.98f * feedback, -15.0f, false);
            bank.combB.setParameters (bank.frequencyLeft, bank.frequencyRight, 0.98f * feedback, -15.0f, false);
            bank.outputGain = 1.0f;
            bank.dcBlockEnabled = true;
            bank.routing = 0;
            break;

        case 1: // no type uses it: the low-pass voicing's loop filters without its pre-filter
            bank.combType = 6;
            bank.configureLowpassVoicing (cutoff, feedback, 0.3f, spread, false);
            bank.routing = 1;
            break;

        case 2:
            bank.combType = 4;
            bank.configureBandlimitedVoicing (cutoff, feedback, 0.3f, spread, false);
            break;

        case 3:
            bank.combType = 6;
            bank.configureLowpassVoicing (cutoff, feedback, 0.3f, spread, false);
            break;

        case 4:
            bank.combType = 11;
            bank.configureBandpassVoicing (cutoff, feedback, 0.3f, spread, false);
            break;

        default:
            break;
    }
}
} // namespace

static void BM_CombFilterBank (benchmark::State& state)
{
    const auto routing = (int) state.range (0);
    const bool automated = state.range (1) != 0;
    const float spread = state.range (2) != 0 ? 0.2f : 0.0f;

    auto bank = std::make_unique<HVXCombFilterBank>();
    bank->prepare (sampleRate, (float) subBlock);
    setUpRouting (*bank, routing, 1000.0f, spread);

    const auto [inputLeft, inputRight] = varnel::bench::stereoNoiseVectors (subBlock);
    std::vector<float> left (inputLeft.size()), right (inputRight.size());

    // The audio thread flushes denormals; so does the benchmark.
    juce::ScopedNoDenormals noDenormals;
    int block = 0;

    const double timingStart = varnel::bench::threadSeconds();

    for (auto _ : state)
    {
        left = inputLeft;
        right = inputRight;

        if (automated)
            setUpRouting (*bank, routing, 300.0f * std::exp2 ((float) (block++ % 64) / 12.0f), spread);
        else
            setUpRouting (*bank, routing, 1000.0f, spread);

        bank->processBlock (left.data(), right.data(), subBlock);

        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }

    varnel::bench::reportTimePerFrame (state, subBlock, timingStart);
}
BENCHMARK (BM_CombFilterBank)
    ->ArgNames ({ "routing", "automated", "spread" })
    ->ArgsProduct ({ { 0, 1, 2, 3, 4 }, { 0, 1 }, { 0, 1 } });
