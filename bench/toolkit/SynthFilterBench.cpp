#include "toolkit/synth/synth.h"
#include "ToolkitNoise.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

// The synthesis module's filters over noise at 48 kHz in 1024-sample blocks with held settings:
// the state-variable filter (clean and driven), the oversampled ladder and the phase-difference
// network. The "x_realtime" counter is how many 48 kHz mono channels one core keeps up with.

namespace
{
constexpr float sampleRate = 48000.0f;
constexpr float lowestFreq = 20.0f;
constexpr int blockLength = 1024;

void reportRealtime (benchmark::State& state)
{
    const double samples = (double) state.iterations() * blockLength;
    state.SetItemsProcessed ((int64_t) samples);
    state.counters["x_realtime"] = benchmark::Counter (samples / sampleRate, benchmark::Counter::kIsRate);
}

// Filters a fresh copy of the same noise block every iteration through `process (buffer, n)`.
template <typename Process>
void filterBlocks (benchmark::State& state, Process process)
{
    const auto input = toolkit_test::noise (blockLength, 1, 0.5f); // half of full scale
    std::vector<float> work (input);
    for (auto _ : state)
    {
        std::copy (input.begin(), input.end(), work.begin());
        process (work.data(), blockLength);
        benchmark::DoNotOptimize (work.data());
        benchmark::ClobberMemory();
    }
    reportRealtime (state);
}

void BM_SynthSvf (benchmark::State& state)
{
    StateVariableFilter svf;
    synth_svf_init (&svf, sampleRate, lowestFreq);
    synth_svf_set_mode (&svf, 0);
    const bool driven = state.range (0) != 0;
    filterBlocks (state, [&] (float* x, int n) {
        if (driven)
            synth_svf_process_driven (&svf, x, n, 0.0f, 0.6f, 0.7f);
        else
            synth_svf_process (&svf, x, n, 0.0f, 0.6f, 0.7f);
    });
    synth_svf_release();
}
BENCHMARK (BM_SynthSvf)->ArgName ("driven")->Arg (0)->Arg (1);

void BM_SynthLadder (benchmark::State& state)
{
    LadderFilter lf;
    synth_ladder_init (&lf, sampleRate, lowestFreq);
    filterBlocks (state, [&] (float* x, int n) { synth_ladder_process (&lf, x, n, 0.0f, 0.6f, 0.7f); });
    synth_ladder_release();
}
BENCHMARK (BM_SynthLadder);

void BM_SynthHilbert (benchmark::State& state)
{
    HilbertPair h;
    synth_hilbert_init (&h);
    std::vector<float> inPhase (blockLength), quadrature (blockLength);
    filterBlocks (state, [&] (float* x, int n) { synth_hilbert_process (&h, x, inPhase.data(), quadrature.data(), n); });
}
BENCHMARK (BM_SynthHilbert);
} // namespace
