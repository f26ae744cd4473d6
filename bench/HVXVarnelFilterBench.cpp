#include "dsp/HVXVarnelFilter.h"

#include "dsp/HVXFilterTypeSetup.h"

#include "BenchSupport.h"
#include "ReferenceFloors.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

// Cost of the top filter per stereo frame for every type, driven the way
// the filter node drives it: per 64-frame sub-block at 48 kHz the type, the parameters, the engine
// set-up and the block. "Automated" moves cutoff and morph every sub-block, so ramps never rest.
// Spread is 0.2, so every section designs its two channels apart.
//
// Next to it, in alternating rounds, the floor of the type's engine: as many hand-written
// low-pass sections in series as the Basic type runs, eight for the morph engine, the hand-written
// comb bank of the type's routing (ReferenceFloors.h; routing 4 with the static section of the
// combined floor) and the hand-written phaser for the phaser, each designed for every sample (one
// design for both channels) while moving. Every type is measured moving; a representative few
// also standing still.
namespace
{
constexpr float sampleRate = 48000.0f;
constexpr int subBlock = 64;
constexpr int subBlocksPerRound = 8;

struct Floor
{
    virtual ~Floor() = default;
    virtual void setCutoff (float cutoff) = 0;
    virtual void process (float* left, float* right, int numSamples) = 0;
};

template <typename Kernel>
struct FloorOf final : Floor
{
    FloorOf (bool moving) { kernel.prepare (sampleRate, 300.0f, moving); }

    void setCutoff (float cutoff) override
    {
        if constexpr (requires { kernel.setCutoff (cutoff); })
            kernel.setCutoff (cutoff);
        else
            kernel.setFrequency (cutoff);
    }

    void process (float* left, float* right, int numSamples) override { kernel.process (left, right, numSamples); }

    Kernel kernel;
};

template <typename Kernel>
std::unique_ptr<Floor> makeFloor (bool moving)
{
    return std::make_unique<FloorOf<Kernel>> (moving);
}

std::unique_ptr<Floor> combFloorFor (HVXCombFilterBank::Routing routing, bool dcBlock, bool moving)
{
    using namespace varnel::bench::floors;
    using Routing = HVXCombFilterBank::Routing;

    switch (routing)
    {
        case Routing::plainCombs: return dcBlock ? makeFloor<CombBank<0, 1>> (moving) : makeFloor<CombBank<0, 0>> (moving);
        case Routing::loopFilters: return makeFloor<CombBank<1, 0>> (moving);
        case Routing::doubleLoopFilters: return makeFloor<CombBank<2, 0>> (moving);
        case Routing::preFilterLoopFilters: return makeFloor<CombBank<3, 0>> (moving);
        case Routing::preAndMiddleFilters: return makeFloor<CombBank<4, 1>> (moving);
    }

    return nullptr;
}

// The floor of a type, from what its set-up puts in force on a filter of its own.
std::unique_ptr<Floor> floorFor (HVXFilterMode mode, bool moving)
{
    using namespace varnel::bench::floors;

    auto probe = std::make_unique<HVXVarnelFilter>();
    probe->prepare (sampleRate, (float) subBlock);
    probe->configure (mode, 300.0f, 0.6f, 0.2f, 0.4f);

    switch (HVXFilterModes::engineOf (mode))
    {
        case HVXFilterEngine::Cascade:
            switch (probe->getNumActiveSections())
            {
                case 1: return makeFloor<LowPassChain<1>> (moving);
                case 2: return makeFloor<LowPassChain<2>> (moving);
                case 3: return makeFloor<LowPassChain<3>> (moving);
                case 4: return makeFloor<LowPassChain<4>> (moving);
                default: return nullptr;
            }

        case HVXFilterEngine::Morph: return makeFloor<LowPassChain<8>> (moving);
        case HVXFilterEngine::Comb: return combFloorFor (probe->getCombBank().getRouting(), probe->getCombBank().isDcBlockEnabled(), moving);
        case HVXFilterEngine::Phaser: return makeFloor<Phaser> (moving);
    }

    return nullptr;
}

float cutoffAt (int step) { return 300.0f * std::exp2 ((float) step / 12.0f); }
} // namespace

static void BM_VarnelFilter (benchmark::State& state)
{
    const auto mode = HVXFilterMode (state.range (0));
    const bool automated = state.range (1) != 0;
    state.SetLabel (HVXFilterModes::getName (mode));

    auto filter = std::make_unique<HVXVarnelFilter>();
    filter->prepare (sampleRate, (float) subBlock);
    auto floor = floorFor (mode, automated);

    constexpr int framesPerRound = subBlock * subBlocksPerRound;
    // Named, not bound: the measured lambdas capture the two inputs.
    const auto input = varnel::bench::stereoNoiseVectors (framesPerRound);
    const auto& inputLeft = input.first;
    const auto& inputRight = input.second;
    auto left = inputLeft, right = inputRight, floorLeft = inputLeft, floorRight = inputRight;

    juce::ScopedNoDenormals noDenormals;
    int block = 0, floorBlock = 0;

    const auto ours = [&] {
        left = inputLeft;
        right = inputRight;

        for (int start = 0; start < framesPerRound; start += subBlock)
        {
            const float step = automated ? (float) (block++ % 64) : 0.0f;
            const float morph = automated ? step / 64.0f : 0.4f;
            filter->configure (mode, cutoffAt ((int) step), 0.6f, 0.2f, morph);
            filter->processBlock (left.data() + start, right.data() + start, subBlock);
        }

        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    };

    const auto reference = [&] {
        floorLeft = inputLeft;
        floorRight = inputRight;

        for (int start = 0; start < framesPerRound; start += subBlock)
        {
            floor->setCutoff (cutoffAt (automated ? floorBlock++ % 64 : 0));
            floor->process (floorLeft.data() + start, floorRight.data() + start, subBlock);
        }

        benchmark::DoNotOptimize (floorLeft.data());
        benchmark::DoNotOptimize (floorRight.data());
    };

    varnel::bench::compareWithFloorWhereThereIsOne (state, floor != nullptr, framesPerRound, ours, reference);
}
// Every type moving, then the representative types standing still.
static void everyTypeMovingAndSomeStatic (benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames ({ "mode", "automated" });

    for (int32_t mode = 0; mode < HVXFilterModes::numModes; ++mode)
        benchmark->Args ({ mode, 1 });

    for (const auto mode : { HVXFilterMode::LowPass48, HVXFilterMode::Morph24, HVXFilterMode::Crest,
                             HVXFilterMode::VowelFull24, HVXFilterMode::Barber, HVXFilterMode::SeriesOdd,
                             HVXFilterMode::CombPlus, HVXFilterMode::CombShift, HVXFilterMode::LowPassComb,
                             HVXFilterMode::BandPassComb, HVXFilterMode::LowPassAura, HVXFilterMode::Phaser8Plus })
        benchmark->Args ({ HVXFilterModes::toStored (mode), 0 });
}
BENCHMARK (BM_VarnelFilter)->Apply (everyTypeMovingAndSomeStatic);
