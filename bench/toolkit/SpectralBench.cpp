/*
 * Both analyses work on the same synthetic signal, built once per run before timing starts. The
 * peak benchmark also prepares its windows and correction up front, then refills a writable frame
 * ahead of each analysis, so that copy is part of the measured time. The pitch benchmark passes a
 * const frame and needs no refill.
 */
#include "toolkit/spectral/spectral.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

// The spectral module's frame analyses on a few sinusoids in noise: reassigned peak analysis of
// one frame (argument: frame length N) and autocorrelation pitch (arguments: frame length and
// method). Items are frames.

namespace
{
// The second and third sines run at 3 and 5 times the first one's 0.0731 radians per sample, so
// the frame repeats about every 86 samples apart from the noise. The fixed seed gives the same
// frame for a given n on every run.
std::vector<float> testFrame (int n)
{
    std::mt19937 generator (1);
    std::uniform_real_distribution<float> distribution (-0.01f, 0.01f);
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = (float) (0.5 * std::sin (0.0731 * i) + 0.25 * std::sin (0.2193 * i + 1.0)
                                 + 0.125 * std::sin (0.3655 * i + 2.0))
                        + distribution (generator);
    return x;
}

void BM_SpecPeakAnalyze (benchmark::State& state)
{
    const int n = (int) state.range (0);
    std::vector<float> window ((size_t) n + 1), derivWindow ((size_t) n + 1), timeWindow ((size_t) n + 1);
    // The loop includes i = n, hence the n + 1 elements: the window is 0 at both ends and 1 at n /
    // 2.
    for (int i = 0; i <= n; ++i)
        window[(size_t) i] = (float) (0.5 - 0.5 * std::cos (2.0 * 3.141592653589793 * i / n));
    SpecPeakCorrection correction {};
    spec_peak_prepare_f (window.data(), derivWindow.data(), timeWindow.data(), &correction, n);

    const auto input = testFrame (n);
    std::vector<float> frame ((size_t) n), freq ((size_t) n), amp ((size_t) n / 2), time ((size_t) n),
        scratch ((size_t) n);
    for (auto _ : state)
    {
        std::copy (input.begin(), input.end(), frame.begin());
        spec_peak_analyze_f (frame.data(), freq.data(), amp.data(), time.data(), n, window.data(),
                             derivWindow.data(), timeWindow.data(), scratch.data(), correction);
        benchmark::DoNotOptimize (amp.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_SpecPeakAnalyze)->ArgName ("N")->Arg (1024)->Arg (2048);

void BM_SpecPitchAcf (benchmark::State& state)
{
    const int n = (int) state.range (0), method = (int) state.range (1);
    const auto frame = testFrame (n);
    for (auto _ : state)
        benchmark::DoNotOptimize (spec_pitch_acf_f (frame.data(), n, method));
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_SpecPitchAcf)->ArgNames ({ "n", "method" })->ArgsProduct ({ { 1024, 2048 }, { 0, 1, 2, 3 } });
} // namespace
