#include "toolkit/spectral/spectral.h"
#include "toolkit/vector/vector.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

// Frame rates of the spectral analysis: peak analysis with every output (three real transforms
// per frame) beside the single real transform it builds on, and the autocorrelation pitch
// estimator by method. Argument: frame length.

namespace
{
std::vector<float> voiced (int count, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-0.05f, 0.05f);
    std::vector<float> values ((size_t) count);
    for (int t = 0; t < count; ++t)
    {
        const float phase = 6.2831855f * (float) t / 37.3f;
        values[(size_t) t] = std::sin (phase) + 0.5f * std::sin (2.0f * phase + 0.7f) + distribution (generator);
    }
    return values;
}

void frameSizes (benchmark::internal::Benchmark* b)
{
    b->ArgName ("N")->Arg (1024)->Arg (2048);
}

void reportFrames (benchmark::State& state)
{
    state.SetItemsProcessed ((int64_t) state.iterations());
}

void BM_PeakAnalysis (benchmark::State& state)
{
    const int N = (int) state.range (0);
    std::vector<float> window ((size_t) N + 1), deriv ((size_t) N + 1), time ((size_t) N + 1), scratch ((size_t) N);
    win_hann_f (window.data(), N + 1);
    SpecPeakCorrection correction;
    spec_peak_prepare_f (window.data(), deriv.data(), time.data(), &correction, N);

    const auto signal = voiced (N, 1);
    std::vector<float> frame ((size_t) N), freq ((size_t) N), amp ((size_t) N / 2), offsets ((size_t) N);
    for (auto _ : state)
    {
        frame = signal;
        spec_peak_analyze_f (frame.data(), freq.data(), amp.data(), offsets.data(), N, window.data(), deriv.data(),
                             time.data(), scratch.data(), correction);
        benchmark::DoNotOptimize (amp.data());
    }
    reportFrames (state);
}
BENCHMARK (BM_PeakAnalysis)->Apply (frameSizes);

void BM_RealTransformBaseline (benchmark::State& state)
{
    const int N = (int) state.range (0);
    const auto signal = voiced (N, 1);
    std::vector<float> frame ((size_t) N);
    for (auto _ : state)
    {
        frame = signal;
        vec_rfft_f (frame.data(), N);
        benchmark::DoNotOptimize (frame.data());
    }
    reportFrames (state);
}
BENCHMARK (BM_RealTransformBaseline)->Apply (frameSizes);

void BM_Pitch (benchmark::State& state)
{
    const int n = (int) state.range (0), method = (int) state.range (1);
    const auto signal = voiced (n, 2);
    for (auto _ : state)
        benchmark::DoNotOptimize (spec_pitch_acf_f (signal.data(), n, method));
    reportFrames (state);
}
BENCHMARK (BM_Pitch)->ArgNames ({ "n", "method" })->ArgsProduct ({ { 1024, 2048 }, { 0, 1, 2, 3 } });
} // namespace
