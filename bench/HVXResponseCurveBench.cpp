#include "dsp/HVXFilterTypeSetup.h"
#include "foundation/HVXFilterMode.h"
#include "gui/editor/HVXResponseCurve.h"

#include <benchmark/benchmark.h>

#include <vector>

// A full update of the response curve at the display's size at scale 1 (374 x 193 pixels): copy the
// live engine (and crossover bank), evaluate every point of the engine's point list for both
// channels, build the two paths. The budget is 1 ms per frame for the heaviest type.
//   BM_ResponseCurveUpdate/<filter type>/<low band split off>
namespace
{
constexpr float sampleRate = 44100.0f;
constexpr int blockSize = 256;
constexpr int width = 374;
constexpr int height = 193;

// Live objects as the node leaves them after a few blocks of one filter type.
struct LiveObjects
{
    LiveObjects (HVXFilterMode mode, bool lowBand)
    {
        filter.prepare (sampleRate, (float) blockSize);
        bank.resetCrossovers();
        bank.prepare (sampleRate, (float) blockSize);
        bank.setCrossoverFrequencies ({ 300.0f });

        std::vector<float> left (blockSize), right (blockSize);

        for (int b = 0; b < 8; ++b)
        {
            filter.configure (mode, 1200.0f, 0.5f, 0.3f, 0.6f);
            filter.processBlock (left.data(), right.data(), blockSize);
        }

        for (auto* crossover : bank.crossovers)
            for (auto* section : { &crossover->lowPass, &crossover->highPass })
                section->updateCoefficients();

        for (auto* crossover : bank.crossovers)
            for (auto* section : { &crossover->bandAllPass, &crossover->dryAllPass })
                section->updateCoefficients();

        snapshot.crossoverActive = lowBand;
        snapshot.dryWet = 0.8f;
        snapshot.lastWet = 0.8f;
    }

    HVXVarnelFilter filter;
    HVXMultiBandBank bank;
    HVXVarnelFilterNode::DisplaySnapshot snapshot;
};
} // namespace

using HVXFilterModes::toStored;

static void BM_ResponseCurveUpdate (benchmark::State& state)
{
    const auto mode = HVXFilterMode (state.range (0));
    LiveObjects live (mode, state.range (1) != 0);
    HVXResponseCurve curve;
    curve.rebuildCurvePoints (live.filter.getEngine(), width);

    for (auto _ : state)
    {
        curve.updateCurve (live.snapshot, live.filter, live.bank, height);
        benchmark::DoNotOptimize (curve.leftCurvePath.getLength());
    }

    state.SetLabel (HVXFilterModes::getName (mode));
}
BENCHMARK (BM_ResponseCurveUpdate)
    ->ArgsProduct ({ { toStored (HVXFilterMode::LowPass48), toStored (HVXFilterMode::Morph24), toStored (HVXFilterMode::VowelFull24),
                       toStored (HVXFilterMode::Barber), toStored (HVXFilterMode::CombShift), toStored (HVXFilterMode::LowPassAura),
                       toStored (HVXFilterMode::Phaser8Minus) },
                     { 0, 1 } })
    ->Unit (benchmark::kMillisecond);
