/*
 * Measures two ways of convolving a noise signal with a noise kernel, and the cost of filling
 * window tables. Both convolution benchmarks take the same pair of lengths and the same noise, so
 * results with equal arguments can be compared directly to find the crossover. Their inputs are
 * copied afresh inside the timed loop because the routines work in the buffers they are given, so
 * the measured time includes those copies.
 */
#include "toolkit/vector/vector.h"
#include "ToolkitNoise.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

// Direct against FFT convolution, for two signals of equal length and for a long signal with
// kernels of growing length, to find where the FFT form starts to win; and window generation.

namespace
{
using toolkit_test::noise;

// Arguments: signal length, kernel length.
void directConvolution (benchmark::State& state)
{
    const int nx = (int) state.range (0), nh = (int) state.range (1);
    const auto x = noise (nx, 1), h = noise (nh, 2);
    // A full linear convolution has nx + nh - 1 samples, so the buffer is longer than the signal
    // copied into it: 4096 and 512 need 4607.
    std::vector<float> work ((size_t) (nx + nh - 1));
    for (auto _ : state)
    {
        std::copy (x.begin(), x.end(), work.begin());
        vec_convolve_inplace_f (work.data(), h.data(), nx, nh);
        benchmark::DoNotOptimize (work.data());
    }
}

void fftConvolution (benchmark::State& state)
{
    const int nx = (int) state.range (0), nh = (int) state.range (1);
    const int size = vec_next_pow2 (nx + nh);
    const auto x = noise (nx, 1), h = noise (nh, 2);
    std::vector<float> a ((size_t) size), b ((size_t) size);
    for (auto _ : state)
    {
        // Both buffers are handed over as writable, so the kernel is restored along with the
        // signal, one copy more than the direct form makes.
        std::copy (x.begin(), x.end(), a.begin());
        std::copy (h.begin(), h.end(), b.begin());
        vec_convolve_fft_f (a.data(), b.data(), nx, nh);
        benchmark::DoNotOptimize (a.data());
    }
}

// Doubles both lengths together from 8 to 2048, which gives nine pairs.
void equalLengths (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "nx", "nh" });
    for (int n = 8; n <= 2048; n *= 2)
        b->Args ({ n, n });
}

// Keeps the signal at 4096 samples and doubles the kernel from 4 to 512, eight pairs in all.
void kernelLengths (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "nx", "nh" });
    for (int nh = 4; nh <= 512; nh *= 2)
        b->Args ({ 4096, nh });
}

// The window function is a template argument, so each one gets its own benchmark function. It must
// match the (float*, int) signature exactly.
template <void (*window) (float*, int)>
void windowGeneration (benchmark::State& state)
{
    const int n = (int) state.range (0);
    std::vector<float> w ((size_t) n);
    for (auto _ : state)
    {
        window (w.data(), n);
        benchmark::DoNotOptimize (w.data());
    }
    state.SetItemsProcessed ((int64_t) state.iterations() * n);
}

// These wrappers fix the third argument of windows that take a shape parameter, so that they fit
// the signature windowGeneration expects.
void kaiser (float* w, int n) { win_kaiser_f (w, n, 9.0); }
void gauss (float* w, int n) { win_gauss_f (w, n, 0.4); }
void sinc (float* w, int n) { win_sinc_f (w, n, 3.8125); }
} // namespace

BENCHMARK (directConvolution)->Name ("Convolution/direct/equal")->Apply (equalLengths);
BENCHMARK (fftConvolution)->Name ("Convolution/fft/equal")->Apply (equalLengths);
BENCHMARK (directConvolution)->Name ("Convolution/direct/kernel")->Apply (kernelLengths);
BENCHMARK (fftConvolution)->Name ("Convolution/fft/kernel")->Apply (kernelLengths);

BENCHMARK (windowGeneration<win_hann_f>)->Name ("Window/hann")->Arg (1024)->Arg (16384);
BENCHMARK (windowGeneration<win_blackman_harris4_f>)->Name ("Window/blackmanHarris4")->Arg (1024)->Arg (16384);
BENCHMARK (windowGeneration<kaiser>)->Name ("Window/kaiser")->Arg (1024)->Arg (16384);
BENCHMARK (windowGeneration<gauss>)->Name ("Window/gauss")->Arg (1024)->Arg (16384);
BENCHMARK (windowGeneration<sinc>)->Name ("Window/sinc")->Arg (1024)->Arg (16384);
