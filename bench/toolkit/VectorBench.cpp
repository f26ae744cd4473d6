/*
 * Times each operation through one of three function templates, which take it as a template
 * argument and call it once per timed iteration on arrays of noise filled beforehand. Small
 * adapters bring library calls to the signature a template expects, ignoring a parameter or fixing
 * a constant where needed. The registrations at the end run every variant over the same sizes,
 * with throughput counted in floats.
 */
#include "toolkit/vector/vector.h"
#include "ToolkitNoise.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

// The vector library's element-wise operations beside plain loops over __restrict pointers that the
// compiler vectorises, and its reductions (whose blocked order is fixed) beside plain float and
// double loops. Argument: element count.

namespace
{
using toolkit_test::noise;

// The sizes are even because the complex variants read n floats as n / 2 pairs. One float array
// spans 256 bytes at 64 and 256 KiB at 65536.
void sizes (benchmark::internal::Benchmark* b)
{
    b->ArgName ("n")->Arg (64)->Arg (1024)->Arg (16384)->Arg (65536);
}

void reportElements (benchmark::State& state)
{
    // 1000 iterations at n = 1024 report 1,024,000 items; a complex number counts as two.
    state.SetItemsProcessed ((int64_t) state.iterations() * state.range (0));
}

// Two-array operations: the library's form and the plain loop.
template <void (*operation) (float*, const float*, int)>
void twoArrays (benchmark::State& state)
{
    const int n = (int) state.range (0);
    auto dst = noise (n, 1);
    const auto src = noise (n, 2);
    for (auto _ : state)
    {
        operation (dst.data(), src.data(), n);
        // Nothing reads dst afterwards: exposing its pointer and then clobbering memory makes the
        // compiler treat the stores as observed, so it cannot drop them.
        benchmark::DoNotOptimize (dst.data());
        benchmark::ClobberMemory();
    }
    reportElements (state);
}

// Kept out of line so that the loop stays a real call with an unknown n; __restrict spares it any
// overlap check.
__attribute__ ((noinline)) void plainAdd (float* __restrict d, const float* __restrict s, int n)
{
    for (int i = 0; i < n; ++i)
        d[i] += s[i];
}

__attribute__ ((noinline)) void plainMul (float* __restrict d, const float* __restrict s, int n)
{
    for (int i = 0; i < n; ++i)
        d[i] *= s[i];
}

// Keeps the values bounded over many iterations: d = s * 0.5 + d * ... would grow, so the mac
// benchmarks add a small multiple of noise to noise.
__attribute__ ((noinline)) void plainMac (float* __restrict d, const float* __restrict s, int n)
{
    // With s near 1 and d near 0.5 the added 1e-9 is below half the float spacing, so d rounds
    // back to itself while the arithmetic still runs.
    for (int i = 0; i < n; ++i)
        d[i] = s[i] * 1e-9f + d[i];
}

void libraryMac (float* d, const float* s, int n) { vec_mac_f (d, s, 1e-9f, n); }

// The unnamed pointer only fits the signature twoArrays expects. The factor rounds to the float
// just above 1, so the multiplication is real but x grows by only about 1e-7 of itself per
// iteration.
__attribute__ ((noinline)) void plainScale (float* __restrict x, const float* __restrict, int n)
{
    for (int i = 0; i < n; ++i)
        x[i] *= 1.0000001f;
}

void libraryScale (float* x, const float*, int n) { vec_scale_f (x, 1.0000001f, n); }

__attribute__ ((noinline)) void plainComplexMul (float* __restrict a, const float* __restrict b, int n)
{
    for (int i = 0; i < n / 2; ++i)
    {
        // Both parts are computed before either is stored, since im needs the old real part: (1 +
        // 2i)(3 + 4i) gives -5 + 10i, but storing -5 first would make im -14.
        const float re = a[2 * i] * b[2 * i] - a[2 * i + 1] * b[2 * i + 1];
        const float im = a[2 * i] * b[2 * i + 1] + a[2 * i + 1] * b[2 * i];
        a[2 * i] = re;
        a[2 * i + 1] = im;
    }
}

void libraryComplexMul (float* a, const float* b, int n)
{
    cvec_mul_f (reinterpret_cast<ComplexFloat*> (a), reinterpret_cast<const ComplexFloat*> (b), n / 2);
}

template <void (*operation) (int32_t*, const float*, int)>
void toInt32 (benchmark::State& state)
{
    const int n = (int) state.range (0);
    const auto src = noise (n, 3);
    std::vector<int32_t> dst ((size_t) n);
    for (auto _ : state)
    {
        operation (dst.data(), src.data(), n);
        benchmark::DoNotOptimize (dst.data());
        benchmark::ClobberMemory();
    }
    reportElements (state);
}

__attribute__ ((noinline)) void plainToInt32 (int32_t* __restrict d, const float* __restrict s, int n)
{
    // The cast truncates, so the half takes the sign of the input: 2.5 becomes 3 and -2.5 becomes
    // -3. Inputs must fit int32_t, as the cast is undefined beyond it.
    for (int i = 0; i < n; ++i)
        d[i] = (int32_t) (s[i] >= 0.0f ? s[i] + 0.5f : s[i] - 0.5f);
}

template <float (*reduction) (const float*, const float*, int)>
void reduce (benchmark::State& state)
{
    const int n = (int) state.range (0);
    const auto a = noise (n, 4), b = noise (n, 5);
    // The result is the only output, so keeping it alive is enough; no memory is written that
    // would need a clobber.
    for (auto _ : state)
        benchmark::DoNotOptimize (reduction (a.data(), b.data(), n));
    reportElements (state);
}

float librarySum (const float* a, const float*, int n) { return vec_sum_f (a, n); }
float libraryDot (const float* a, const float* b, int n) { return vec_dot_f (a, b, n); }
float libraryEnergy (const float* a, const float*, int n) { return vec_energy_f (a, n); }
float libraryComplexEnergy (const float* a, const float*, int n) { return cvec_energy_f (reinterpret_cast<const ComplexFloat*> (a), n / 2); }

__attribute__ ((noinline)) float plainFloatSum (const float* a, const float*, int n)
{
    float s = 0.0f;
    // Under strict float rules these additions must keep their order, which stops the compiler
    // from splitting the sum into lanes.
    for (int i = 0; i < n; ++i)
        s += a[i];
    return s;
}

__attribute__ ((noinline)) float plainDoubleSum (const float* a, const float*, int n)
{
    double s = 0.0;
    for (int i = 0; i < n; ++i)
        s += a[i];
    return (float) s;
}

__attribute__ ((noinline)) float plainFloatDot (const float* a, const float* b, int n)
{
    float s = 0.0f;
    for (int i = 0; i < n; ++i)
        s += a[i] * b[i];
    return s;
}

__attribute__ ((noinline)) float plainDoubleDot (const float* a, const float* b, int n)
{
    double s = 0.0;
    // The product is rounded to float before it is widened, so only the accumulation gains
    // precision over plainFloatDot.
    for (int i = 0; i < n; ++i)
        s += (double) (a[i] * b[i]);
    return (float) s;
}
} // namespace

BENCHMARK (twoArrays<vec_add_f>)->Name ("VecAdd/toolkit")->Apply (sizes);
BENCHMARK (twoArrays<plainAdd>)->Name ("VecAdd/plain")->Apply (sizes);
BENCHMARK (twoArrays<vec_mul_f>)->Name ("VecMul/toolkit")->Apply (sizes);
BENCHMARK (twoArrays<plainMul>)->Name ("VecMul/plain")->Apply (sizes);
BENCHMARK (twoArrays<libraryMac>)->Name ("VecMac/toolkit")->Apply (sizes);
BENCHMARK (twoArrays<plainMac>)->Name ("VecMac/plain")->Apply (sizes);
BENCHMARK (twoArrays<libraryScale>)->Name ("VecScale/toolkit")->Apply (sizes);
BENCHMARK (twoArrays<plainScale>)->Name ("VecScale/plain")->Apply (sizes);
BENCHMARK (twoArrays<libraryComplexMul>)->Name ("CvecMul/toolkit")->Apply (sizes);
BENCHMARK (twoArrays<plainComplexMul>)->Name ("CvecMul/plain")->Apply (sizes);
BENCHMARK (toInt32<vec_float_to_int32>)->Name ("FloatToInt32/toolkit")->Apply (sizes);
BENCHMARK (toInt32<plainToInt32>)->Name ("FloatToInt32/plain")->Apply (sizes);

BENCHMARK (reduce<librarySum>)->Name ("Sum/toolkit")->Apply (sizes);
BENCHMARK (reduce<plainFloatSum>)->Name ("Sum/plainFloat")->Apply (sizes);
BENCHMARK (reduce<plainDoubleSum>)->Name ("Sum/plainDouble")->Apply (sizes);
BENCHMARK (reduce<libraryDot>)->Name ("Dot/toolkit")->Apply (sizes);
BENCHMARK (reduce<plainFloatDot>)->Name ("Dot/plainFloat")->Apply (sizes);
BENCHMARK (reduce<plainDoubleDot>)->Name ("Dot/plainDouble")->Apply (sizes);
BENCHMARK (reduce<libraryEnergy>)->Name ("Energy/toolkit")->Apply (sizes);
BENCHMARK (reduce<libraryComplexEnergy>)->Name ("ComplexEnergy/toolkit")->Apply (sizes);
