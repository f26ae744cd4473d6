/*
 * Each run builds its input, buffers and any FFTW plans before the timed loop, so planning cost is
 * left out and only the copy and the transform work are measured. The toolkit and FFTW versions of
 * a transform are templates over the same enum and share the size list, which keeps their rows
 * comparable. The convolution pair likewise uses the same two noise signals and the same padded
 * size. Throughput is based on the size argument n, not on the padded transform length.
 */
#include "toolkit/vector/vector.h"
#include "ToolkitNoise.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

// The vector layer's scaled transforms (complex, real and DCT-II) at 2^4..2^16 points beside FFTW
// plans made with FFTW_MEASURE, the fastest FFTW offers; and the FFT autocorrelation and FFT
// convolution beside the same convolution through FFTW's real transforms. Every iteration restores
// its input with one copy before it transforms, for both libraries alike.

namespace
{
using toolkit_test::noise;

void sizes (benchmark::internal::Benchmark* b)
{
    // Steps through the powers of four 16, 64, 256, 1024, 4096, 16384 and 65536.
    b->ArgName ("n")->RangeMultiplier (4)->Range (16, 65536);
}

void reportPoints (benchmark::State& state)
{
    state.SetItemsProcessed ((int64_t) state.iterations() * state.range (0));
}

// An FFTW-aligned float buffer.
struct AlignedFloats
{
    explicit AlignedFloats (size_t count) : data (static_cast<float*> (fftwf_malloc (count * sizeof (float)))) {}
    ~AlignedFloats() { fftwf_free (data); }
    // The struct owns its allocation, and a copied pointer would be freed twice, so copying is
    // disabled.
    AlignedFloats (const AlignedFloats&) = delete;
    AlignedFloats& operator= (const AlignedFloats&) = delete;
    float* data;
};

enum class Transform
{
    complex,
    real,
    dct
};

template <Transform kind>
void toolkitTransform (benchmark::State& state)
{
    const int n = (int) state.range (0);
    // Complex data is stored as interleaved pairs: n = 16 takes 32 floats, against 16 for the real
    // and DCT cases.
    const size_t scalars = kind == Transform::complex ? 2 * (size_t) n : (size_t) n;
    const auto input = noise ((int) scalars, 1);
    std::vector<float> work (scalars);
    for (auto _ : state)
    {
        std::copy (input.begin(), input.end(), work.begin());
        // The kind is a template argument, so the branch is settled at compile time and adds
        // nothing to the loop.
        if constexpr (kind == Transform::complex)
            vec_fft_f (work.data(), n);
        else if constexpr (kind == Transform::real)
            vec_rfft_f (work.data(), n);
        else
            vec_dct_f (work.data(), n);
        benchmark::DoNotOptimize (work.data());
        benchmark::ClobberMemory();
    }
    reportPoints (state);
}

template <Transform kind>
void fftwTransform (benchmark::State& state)
{
    const int n = (int) state.range (0);
    // Room for the in-place real layout (n + 2 floats) and for complex data.
    const size_t scalars = kind == Transform::complex ? 2 * (size_t) n : (size_t) n + 2;
    AlignedFloats work (scalars);
    auto* complexData = reinterpret_cast<fftwf_complex*> (work.data);

    // Planning with FFTW_MEASURE runs trial transforms that overwrite the arrays, so the plan must
    // exist before real input is written to work. The plan is also tied to these buffers, which
    // therefore have to outlive it.
    fftwf_plan plan = nullptr;
    if constexpr (kind == Transform::complex)
        plan = fftwf_plan_dft_1d (n, complexData, complexData, FFTW_FORWARD, FFTW_MEASURE);
    else if constexpr (kind == Transform::real)
        plan = fftwf_plan_dft_r2c_1d (n, work.data, complexData, FFTW_MEASURE);
    else
        plan = fftwf_plan_r2r_1d (n, work.data, work.data, FFTW_REDFT10, FFTW_MEASURE);

    // For the real and DCT kinds this makes n + 2 values, matching the buffer; the transforms read
    // only the first n.
    const auto input = noise ((int) scalars, 1);
    for (auto _ : state)
    {
        std::copy (input.begin(), input.end(), work.data);
        fftwf_execute (plan);
        benchmark::DoNotOptimize (work.data);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan (plan);
    reportPoints (state);
}

// Argument: signal length; the autocorrelation transforms 2n points.
void toolkitAutocorrelation (benchmark::State& state)
{
    const int n = (int) state.range (0);
    const auto x = noise (n, 1);
    std::vector<float> work ((size_t) vec_next_pow2 (2 * n));
    for (auto _ : state)
    {
        // std::copy returns the position after the last sample, where the fill takes over and
        // zeroes the rest. The zeros keep the circular correlation from wrapping onto itself, and
        // they must be rewritten each time because the transform works in place.
        std::fill (std::copy (x.begin(), x.end(), work.begin()), work.end(), 0.0f);
        vec_autocorr_fft_f (work.data(), n);
        benchmark::DoNotOptimize (work.data());
        benchmark::ClobberMemory();
    }
    reportPoints (state);
}

// Two signals of length n convolved at N = next_pow2(2n) points, by the toolkit and by FFTW's real
// transforms (two forward, a product, one backward).
void toolkitFftConvolution (benchmark::State& state)
{
    const int n = (int) state.range (0);
    const int size = vec_next_pow2 (2 * n);
    const auto x = noise (n, 1), h = noise (n, 2);
    std::vector<float> a ((size_t) size), b ((size_t) size);
    for (auto _ : state)
    {
        // Both inputs are padded and restored each time, as both are passed as writable. Two
        // length-n signals convolve to 2n - 1 samples, so a size of at least 2n leaves room
        // without wraparound.
        std::fill (std::copy (x.begin(), x.end(), a.begin()), a.end(), 0.0f);
        std::fill (std::copy (h.begin(), h.end(), b.begin()), b.end(), 0.0f);
        vec_convolve_fft_f (a.data(), b.data(), n, n);
        benchmark::DoNotOptimize (a.data());
        benchmark::ClobberMemory();
    }
    reportPoints (state);
}

void fftwFftConvolution (benchmark::State& state)
{
    const int n = (int) state.range (0);
    const int size = vec_next_pow2 (2 * n);
    // A real transform of size points yields size / 2 + 1 complex bins: 512 points give 257 bins,
    // or 514 floats, hence the two extra.
    AlignedFloats a ((size_t) size + 2), b ((size_t) size + 2);
    auto* spectrumA = reinterpret_cast<fftwf_complex*> (a.data);
    auto* spectrumB = reinterpret_cast<fftwf_complex*> (b.data);
    fftwf_plan forwardA = fftwf_plan_dft_r2c_1d (size, a.data, spectrumA, FFTW_MEASURE);
    fftwf_plan forwardB = fftwf_plan_dft_r2c_1d (size, b.data, spectrumB, FFTW_MEASURE);
    // The inverse reads spectrum A and writes back over the same memory, so the product has to be
    // stored in A.
    fftwf_plan backward = fftwf_plan_dft_c2r_1d (size, spectrumA, a.data, FFTW_MEASURE);

    const auto x = noise (n, 1), h = noise (n, 2);
    // FFTW leaves its transforms unscaled, and a forward and backward pair multiplies the signal
    // by size. Folding 1 / size into the product avoids another pass over the data.
    const float scale = 1.0f / (float) size;
    for (auto _ : state)
    {
        std::fill (std::copy (x.begin(), x.end(), a.data), a.data + size, 0.0f);
        std::fill (std::copy (h.begin(), h.end(), b.data), b.data + size, 0.0f);
        fftwf_execute (forwardA);
        fftwf_execute (forwardB);
        // The bound is inclusive, so the last bin, at half the sample rate, is multiplied too.
        for (int k = 0; k <= size / 2; ++k)
        {
            // Both parts are computed before either is stored, because each needs the old real and
            // imaginary values of A. For example, (1 + 2i)(3 + 4i) gives re = 3 - 8 = -5 and im =
            // 4 + 6 = 10.
            const float re = spectrumA[k][0] * spectrumB[k][0] - spectrumA[k][1] * spectrumB[k][1];
            const float im = spectrumA[k][0] * spectrumB[k][1] + spectrumA[k][1] * spectrumB[k][0];
            spectrumA[k][0] = re * scale;
            spectrumA[k][1] = im * scale;
        }
        fftwf_execute (backward);
        benchmark::DoNotOptimize (a.data);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan (forwardA);
    fftwf_destroy_plan (forwardB);
    fftwf_destroy_plan (backward);
    reportPoints (state);
}

void convolutionLengths (benchmark::internal::Benchmark* b)
{
    // Signal lengths are 256, 1024, 4096 and 16384; the transforms run on at least twice as many
    // points.
    b->ArgName ("n")->RangeMultiplier (4)->Range (256, 16384);
}
} // namespace

// The part before the slash groups the rivals, so filtering on VecFft runs both libraries for that
// transform.
BENCHMARK (toolkitTransform<Transform::complex>)->Name ("VecFft/toolkit")->Apply (sizes);
BENCHMARK (fftwTransform<Transform::complex>)->Name ("VecFft/fftwMeasure")->Apply (sizes);
BENCHMARK (toolkitTransform<Transform::real>)->Name ("VecRfft/toolkit")->Apply (sizes);
BENCHMARK (fftwTransform<Transform::real>)->Name ("VecRfft/fftwMeasure")->Apply (sizes);
BENCHMARK (toolkitTransform<Transform::dct>)->Name ("VecDct/toolkit")->Apply (sizes);
BENCHMARK (fftwTransform<Transform::dct>)->Name ("VecDct/fftwMeasure")->Apply (sizes);
BENCHMARK (toolkitAutocorrelation)->Name ("AutocorrFft/toolkit")->Apply (convolutionLengths);
BENCHMARK (toolkitFftConvolution)->Name ("ConvolutionFft/toolkit")->Apply (convolutionLengths);
BENCHMARK (fftwFftConvolution)->Name ("ConvolutionFft/fftwMeasure")->Apply (convolutionLengths);
