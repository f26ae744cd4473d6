#include "dsp/HVXMorphFilter.h"

#include "BenchSupport.h"
#include "ReferenceFloors.h"

#include <benchmark/benchmark.h>

#include <juce_core/juce_core.h>

#include <algorithm>
#include <vector>

// Cost of the morph engine per stereo frame at 48 kHz in each internal mode, as the top filter drives
// it: configure once per 32-sample sub-block, then the sub-block.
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
} // namespace

// The morph engine and its floor (eight sections in series, designed every sample when moving),
// in alternating rounds of one 512-frame block with a set-up every 32 frames. With spread the
// engine designs its channels apart, which the floor does not model (it designs once for both
// channels); those runs are measured against it all the same.
static void runMorph (benchmark::State& state, bool automated)
{
    const auto mode = static_cast<HVXMorphFilter::InternalMode> (state.range (0));
    const auto spread = automated ? (float) state.range (1) * 0.01f : 0.0f;
    HVXMorphFilter engine;
    engine.prepare (sampleRate, (float) subBlockSize);
    engine.configure (mode, 1000.0f, 3.0f, 0.0f, 0.4f);

    varnel::bench::floors::LowPassChain<HVXMorphFilter::numSections> floor;
    floor.prepare (sampleRate, 1000.0f, automated);

    const auto inputLeft = makeNoise (1), inputRight = makeNoise (2);
    auto left = inputLeft, right = inputRight;
    auto floorLeft = inputLeft, floorRight = inputRight;

    // A static engine runs until every ramp has ended first.
    for (int i = 0; i < (automated ? 0 : 4); ++i)
        for (int n = 0; n < blockSize; ++n)
            engine.processSample (left[(size_t) n], right[(size_t) n]);

    // Automated: a slow sweep of cutoff and morph that never settles, new targets every sub-block.
    int subBlock = 0, floorSubBlock = 0;
    const auto sweepAt = [] (int index) {
        const float phase = (float) (index % 1024) / 1024.0f;
        return phase < 0.5f ? 2.0f * phase : 2.0f - 2.0f * phase;
    };

    juce::ScopedNoDenormals noDenormals;

    const auto ours = [&] {
        std::copy (inputLeft.begin(), inputLeft.end(), left.begin());
        std::copy (inputRight.begin(), inputRight.end(), right.begin());

        for (int start = 0; start < blockSize; start += subBlockSize)
        {
            if (automated)
            {
                const float sweep = sweepAt (subBlock++);
                engine.configure (mode, 200.0f + 4000.0f * sweep, 3.0f, spread, sweep);
            }
            else
            {
                engine.configure (mode, 1000.0f, 3.0f, 0.0f, 0.4f);
            }

            engine.processBlock (left.data() + start, right.data() + start, subBlockSize);
        }

        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    };

    const auto reference = [&] {
        std::copy (inputLeft.begin(), inputLeft.end(), floorLeft.begin());
        std::copy (inputRight.begin(), inputRight.end(), floorRight.begin());

        for (int start = 0; start < blockSize; start += subBlockSize)
        {
            floor.setCutoff (200.0f + 4000.0f * sweepAt (floorSubBlock++));
            floor.process (floorLeft.data() + start, floorRight.data() + start, subBlockSize);
        }

        benchmark::DoNotOptimize (floorLeft.data());
        benchmark::DoNotOptimize (floorRight.data());
    };

    varnel::bench::compareWithFloor (state, blockSize, ours, reference);
}

static void BM_MorphStatic (benchmark::State& state) { runMorph (state, false); }
static void BM_MorphAutomated (benchmark::State& state) { runMorph (state, true); }

BENCHMARK (BM_MorphStatic)->ArgName ("mode")->Arg (2)->Arg (4)->Arg (12)->Arg (20)->Arg (21)->Arg (26);
// Every internal mode moving, then the heaviest ones with spread.
static void everyModeAndSomeWithSpread (benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames ({ "mode", "spread%" });

    for (int mode = 0; mode < HVXMorphFilter::numModes; ++mode)
        benchmark->Args ({ mode, 0 });

    for (const int mode : { 2, 4, 12, 20, 21, 26 })
        benchmark->Args ({ mode, 30 });
}
BENCHMARK (BM_MorphAutomated)->Apply (everyModeAndSomeWithSpread);
