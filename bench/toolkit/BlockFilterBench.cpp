/*
 * Times block filter routines from the vector library and, for the FIR, first-order and biquad
 * cases, a hand-written loop with the same coefficients and input, so the two rates can be read
 * against each other. Each benchmark fills its block with noise once, before the timed loop, and
 * then filters it in place, so an iteration's output is the next one's input. Filter state is
 * likewise declared outside the loop. Block lengths come from sizes through the registrations at
 * the end.
 */
#include "toolkit/vector/vector.h"
#include "ToolkitNoise.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

// The block filters beside plain direct-form loops over the same data: the FIR (whose scratch
// history is allocated per call), the unrolled first-order section with its noise, the transposed
// biquad in double and the all-pole filter. Argument: block length.

namespace
{
using toolkit_test::noise;

void sizes (benchmark::internal::Benchmark* b)
{
    b->ArgName ("n")->Arg (64)->Arg (512)->Arg (4096);
}

// Counts one item per sample rather than per block, which keeps the rates comparable across block
// lengths: 1000 iterations at 512 report 512000 items.
void reportSamples (benchmark::State& state)
{
    state.SetItemsProcessed ((int64_t) state.iterations() * state.range (0));
}

// The order is one less than the number of taps: 31 means 32 coefficients and 31 past samples of
// history.
constexpr int firOrder = 31;

void BM_Fir (benchmark::State& state)
{
    const int n = (int) state.range (0);
    auto x = noise (n, 1);
    const auto h = noise (firOrder + 1, 2);
    std::vector<float> history (firOrder, 0.0f);
    for (auto _ : state)
    {
        vec_fir_f (x.data(), n, h.data(), firOrder, history.data());
        benchmark::ClobberMemory();
    }
    reportSamples (state);
}

void BM_FirPlainLoop (benchmark::State& state)
{
    const int n = (int) state.range (0);
    auto x = noise (n, 1);
    const auto h = noise (firOrder + 1, 2);
    std::vector<float> line ((size_t) (n + firOrder), 0.0f);
    for (auto _ : state)
    {
        // The line holds firOrder past samples followed by the new block. At n = 64 it has 95
        // entries with the new samples at 31 to 94, and output m reads from line[m + 31] back to
        // line[m], so the inner loop needs no wrap-around.
        std::copy (x.begin(), x.end(), line.begin() + firOrder);
        for (int m = 0; m < n; ++m)
        {
            float y = 0.0f;
            for (int t = 0; t <= firOrder; ++t)
                y += h[(size_t) t] * line[(size_t) (m + firOrder - t)];
            x[(size_t) m] = y;
        }
        // The block's last 31 inputs become the history of the next one. They are taken from line
        // because x already holds outputs by now.
        std::copy (line.end() - firOrder, line.end(), line.begin());
        benchmark::ClobberMemory();
    }
    reportSamples (state);
}

void BM_FirstOrder (benchmark::State& state)
{
    const int n = (int) state.range (0);
    auto x = noise (n, 3);
    const float a[2] = { 1.0f, -0.9f }, b[2] = { 0.05f, 0.05f };
    float s = 0.0f;
    for (auto _ : state)
    {
        vec_iir1_f (x.data(), n, a, b, &s);
        benchmark::ClobberMemory();
    }
    reportSamples (state);
}

void BM_FirstOrderPlainLoop (benchmark::State& state)
{
    const int n = (int) state.range (0);
    auto x = noise (n, 3);
    const float a1 = -0.9f, b0 = 0.05f, b1 = 0.05f;
    float w = 0.0f;
    for (auto _ : state)
    {
        for (int i = 0; i < n; ++i)
        {
            // Direct form II: one stored value serves both the feedback and the feedforward part,
            // and w must keep its old value until the output is formed. An impulse of 1 gives next
            // = 1 and output 0.05, then next = 0.9 and output 0.045 + 0.05 = 0.095.
            const float next = x[(size_t) i] - a1 * w;
            x[(size_t) i] = b0 * next + b1 * w;
            w = next;
        }
        benchmark::ClobberMemory();
    }
    reportSamples (state);
}

void BM_Biquad (benchmark::State& state)
{
    const int n = (int) state.range (0);
    auto x = noise (n, 4);
    const double a[3] = { 1.0, -1.8, 0.81 }, b[3] = { 0.01, 0.02, 0.01 };
    double s[2] = { 0.0, 0.0 };
    for (auto _ : state)
    {
        vec_biquad_dcoef_f (x.data(), n, a, b, s);
        benchmark::ClobberMemory();
    }
    reportSamples (state);
}

void BM_BiquadPlainLoop (benchmark::State& state)
{
    const int n = (int) state.range (0);
    auto x = noise (n, 4);
    const double a1 = -1.8, a2 = 0.81, b0 = 0.01, b1 = 0.02, b2 = 0.01;
    double s1 = 0.0, s2 = 0.0;
    for (auto _ : state)
    {
        for (int i = 0; i < n; ++i)
        {
            const double u = x[(size_t) i], y = b0 * u + s1;
            // s1 has to be updated before s2, since it needs the s2 of the previous sample. For a
            // first input of 1, y is 0.01, s1 becomes 0.02 + 0.018 = 0.038 and s2 becomes 0.01 -
            // 0.0081 = 0.0019.
            s1 = b1 * u - a1 * y + s2;
            s2 = b2 * u - a2 * y;
            x[(size_t) i] = (float) y;
        }
        benchmark::ClobberMemory();
    }
    reportSamples (state);
}

void BM_AllPole (benchmark::State& state)
{
    const int n = (int) state.range (0);
    auto x = noise (n, 5);
    // Order 10 takes eleven coefficients, counting the leading 1, and ten state values.
    const double a[11] = { 1.0, -0.5, 0.2, -0.1, 0.05, -0.02, 0.01, -0.005, 0.002, -0.001, 0.0005 };
    std::vector<double> s (10, 0.0);
    for (auto _ : state)
    {
        vec_allpole_dcoef_f (x.data(), n, a, 10, s.data());
        benchmark::ClobberMemory();
    }
    reportSamples (state);
}
} // namespace

BENCHMARK (BM_Fir)->Apply (sizes);
BENCHMARK (BM_FirPlainLoop)->Apply (sizes);
BENCHMARK (BM_FirstOrder)->Apply (sizes);
BENCHMARK (BM_FirstOrderPlainLoop)->Apply (sizes);
BENCHMARK (BM_Biquad)->Apply (sizes);
BENCHMARK (BM_BiquadPlainLoop)->Apply (sizes);
BENCHMARK (BM_AllPole)->Apply (sizes);
