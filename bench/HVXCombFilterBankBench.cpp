#include "dsp/HVXCombFilterBank.h"
#include "support/HVXCombFilterBankTestAccess.h"

#include "BenchSupport.h"
#include "ReferenceFloors.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

// Cost of the comb bank per stereo frame for each routing, with the set-up the filter node makes
// once per 64-frame sub-block at 48 kHz. "Automated" moves the cutoff every sub-block, so the
// combs' and sections' ramps never rest, which is the realistic worst case under host automation.
// With spread the two channels of every section sit at different frequencies and are designed apart.
//
// Moving paths are measured against the hand-written comb bank of the same routing
// (ReferenceFloors.h) in alternating rounds (the floor designs once for both channels, also where
// spread sets them apart); routing 4's floor is the combined floor of the comb paths: two combs,
// four sections designed every sample and one static section.
namespace
{
constexpr float sampleRate = 48000.0f;
constexpr int subBlock = 64;

using Routing = HVXCombFilterBank::Routing;
using BankAccess = HVXCombFilterBankTestAccess;

void setUpRouting (HVXCombFilterBank& bank, Routing routing, float cutoff, float spread)
{
    bank.setCombFrequencies (cutoff * (spread == 0.0f ? 1.0f : 0.8f), cutoff * (spread == 0.0f ? 1.0f : 1.4f));
    const float feedback = 0.8f;

    switch (routing)
    {
        case Routing::plainCombs: // "Comb +"
            bank.setCombType (0);
            bank.configureCombs (feedback);
            break;

        case Routing::loopFilters: // no type uses it: the low-pass voicing's loop filters without its pre-filter
            bank.setCombType (6);
            bank.configureLowpassVoicing (cutoff, feedback, 0.3f, spread, false);
            BankAccess::routing (bank) = Routing::loopFilters;
            break;

        case Routing::doubleLoopFilters:
            bank.setCombType (4);
            bank.configureBandlimitedVoicing (cutoff, feedback, 0.3f, spread, false);
            break;

        case Routing::preFilterLoopFilters:
            bank.setCombType (6);
            bank.configureLowpassVoicing (cutoff, feedback, 0.3f, spread, false);
            break;

        case Routing::preAndMiddleFilters:
            bank.setCombType (11);
            bank.configureBandpassVoicing (cutoff, feedback, 0.3f, spread, false);
            break;
    }
}
struct CombFloor
{
    virtual ~CombFloor() = default;
    virtual void setCutoff (float cutoff) = 0;
    virtual void process (float* left, float* right, int numSamples) = 0;
};

template <int Routing, int StaticSections>
struct CombFloorOf final : CombFloor
{
    explicit CombFloorOf (bool moving) { kernel.prepare (sampleRate, 1000.0f, moving); }
    void setCutoff (float cutoff) override { kernel.setCutoff (cutoff); }
    void process (float* left, float* right, int numSamples) override { kernel.process (left, right, numSamples); }

    varnel::bench::floors::CombBank<Routing, StaticSections> kernel;
};

// The floor of a routing: its sections, and the DC blocker as a static section where it runs.
std::unique_ptr<CombFloor> combFloorFor (Routing routing, bool moving)
{
    switch (routing)
    {
        case Routing::plainCombs: return std::make_unique<CombFloorOf<0, 1>> (moving);
        case Routing::loopFilters: return std::make_unique<CombFloorOf<1, 0>> (moving);
        case Routing::doubleLoopFilters: return std::make_unique<CombFloorOf<2, 0>> (moving);
        case Routing::preFilterLoopFilters: return std::make_unique<CombFloorOf<3, 0>> (moving);
        case Routing::preAndMiddleFilters: return std::make_unique<CombFloorOf<4, 1>> (moving);
    }

    return nullptr;
}
} // namespace

static void BM_CombFilterBank (benchmark::State& state)
{
    const auto routing = static_cast<Routing> (state.range (0));
    const bool automated = state.range (1) != 0;
    const float spread = state.range (2) != 0 ? 0.2f : 0.0f;

    auto bank = std::make_unique<HVXCombFilterBank>();
    bank->prepare (sampleRate, (float) subBlock);
    setUpRouting (*bank, routing, 1000.0f, spread);

    // Named, not bound: the measured lambdas capture the two inputs.
    const auto input = varnel::bench::stereoNoiseVectors (subBlock);
    const auto& inputLeft = input.first;
    const auto& inputRight = input.second;
    std::vector<float> left (inputLeft.size()), right (inputRight.size());
    auto floorLeft = left, floorRight = right;
    auto floor = combFloorFor (routing, automated);

    // The audio thread flushes denormals; so does the benchmark.
    juce::ScopedNoDenormals noDenormals;
    int block = 0, floorBlock = 0;
    const auto cutoffAt = [] (int index) { return 300.0f * std::exp2 ((float) (index % 64) / 12.0f); };

    const auto ours = [&] {
        left = inputLeft;
        right = inputRight;

        if (automated)
            setUpRouting (*bank, routing, cutoffAt (block++), spread);
        else
            setUpRouting (*bank, routing, 1000.0f, spread);

        bank->processBlock (left.data(), right.data(), subBlock);

        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    };

    const auto reference = [&] {
        floorLeft = inputLeft;
        floorRight = inputRight;
        floor->setCutoff (cutoffAt (floorBlock++));
        floor->process (floorLeft.data(), floorRight.data(), subBlock);

        benchmark::DoNotOptimize (floorLeft.data());
        benchmark::DoNotOptimize (floorRight.data());
    };

    varnel::bench::compareWithFloorWhereThereIsOne (state, automated && floor != nullptr, subBlock, ours,
                                                    reference);
}
BENCHMARK (BM_CombFilterBank)
    ->ArgNames ({ "routing", "automated", "spread" })
    ->ArgsProduct ({ { 0, 1, 2, 3, 4 }, { 0, 1 }, { 0, 1 } });
