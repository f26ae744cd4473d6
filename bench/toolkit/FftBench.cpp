/*
 * Runs the same transform benchmark through either the toolkit or FFTW, in float and double, so
 * that only the library call differs within a pair. FftwApi maps a sample type to the matching
 * functions of both libraries, Buffers owns the memory, and the two benchmark templates choose the
 * library at compile time. Planning, allocation and noise generation happen before the timed loop;
 * the restoring copy is inside it and is part of each reported time.
 */
#include "toolkit/fft/fft.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstring>
#include <random>

// The toolkit's complex and real transforms side by side with FFTW's (in-place plans made with
// FFTW_ESTIMATE) at 2^8..2^16 points. Every iteration restores the input with one copy before it
// transforms, for both libraries alike, so that values never grow without bound.

namespace
{
// Declared without a definition, so using a sample type other than the two specialised below fails
// to compile.
template <typename T>
struct FftwApi;

template <>
struct FftwApi<float>
{
    using Plan = fftwf_plan;
    static void* allocate (size_t bytes) { return fftwf_malloc (bytes); }
    static void release (void* p) { fftwf_free (p); }
    static Plan complexPlan (int points, float* a)
    {
        // FFTW's complex type is a pair of floats, real then imaginary, so the interleaved array
        // can be viewed as complex values without copying. Input and output are the same pointer,
        // which makes the plan in-place.
        auto* c = reinterpret_cast<fftwf_complex*> (a);
        return fftwf_plan_dft_1d (points, c, c, FFTW_BACKWARD, FFTW_ESTIMATE);
    }
    static Plan realPlan (int points, float* a)
    {
        // The output of n real points is n / 2 + 1 complex values written over the input, which
        // takes n + 2 floats: 256 points give 129 values, or 258 floats.
        return fftwf_plan_dft_r2c_1d (points, a, reinterpret_cast<fftwf_complex*> (a), FFTW_ESTIMATE);
    }
    static void execute (Plan p) { fftwf_execute (p); }
    static void destroy (Plan p) { fftwf_destroy_plan (p); }
    // The length passed here counts floats, not complex points, so callers pass twice the number
    // of points.
    static void toolkitComplex (int n, float* a) { fft_complex_f (n, 1, a); }
    static void toolkitReal (int n, float* a) { fft_real_f (n, 1, a); }
};

template <>
struct FftwApi<double>
{
    using Plan = fftw_plan;
    static void* allocate (size_t bytes) { return fftw_malloc (bytes); }
    static void release (void* p) { fftw_free (p); }
    static Plan complexPlan (int points, double* a)
    {
        auto* c = reinterpret_cast<fftw_complex*> (a);
        return fftw_plan_dft_1d (points, c, c, FFTW_BACKWARD, FFTW_ESTIMATE);
    }
    static Plan realPlan (int points, double* a)
    {
        return fftw_plan_dft_r2c_1d (points, a, reinterpret_cast<fftw_complex*> (a), FFTW_ESTIMATE);
    }
    static void execute (Plan p) { fftw_execute (p); }
    static void destroy (Plan p) { fftw_destroy_plan (p); }
    static void toolkitComplex (int n, double* a) { fft_complex_d (n, 1, a); }
    static void toolkitReal (int n, double* a) { fft_real_d (n, 1, a); }
};

// An aligned buffer of noise and its pristine copy; room for FFTW's in-place real layout.
template <typename T>
struct Buffers
{
    // Allocates through FFTW so that the memory has the alignment its vectorised code wants. The
    // struct owns both blocks through raw pointers and must not be copied, as the copy would
    // release them a second time.
    explicit Buffers (size_t count) : size (count)
    {
        work = static_cast<T*> (FftwApi<T>::allocate ((count + 2) * sizeof (T)));
        input = static_cast<T*> (FftwApi<T>::allocate ((count + 2) * sizeof (T)));
        std::mt19937 generator (1);
        std::uniform_real_distribution<double> noise (-1.0, 1.0);
        for (size_t i = 0; i < count + 2; ++i)
            input[i] = work[i] = (T) noise (generator);
    }
    ~Buffers()
    {
        FftwApi<T>::release (work);
        FftwApi<T>::release (input);
    }
    // Copies only the size input elements. The two extra ones are room for a real transform's
    // output and are not part of its input.
    void restore() { std::memcpy (work, input, size * sizeof (T)); }

    size_t size;
    T* work;
    T* input;
};

// Counts points, not floats, for complex and real transforms alike, so a complex point counts once
// although it holds two values.
void reportPoints (benchmark::State& state, int points)
{
    state.SetItemsProcessed ((int64_t) state.iterations() * points);
}

enum class Library
{
    toolkit,
    fftw
};

template <typename T, Library library>
void complexTransform (benchmark::State& state)
{
    const int points = (int) state.range (0);
    Buffers<T> buffers ((size_t) (2 * points));
    // Stays empty in the toolkit variant, where the branches that would make, run and destroy a
    // plan are discarded at compile time.
    typename FftwApi<T>::Plan plan {};
    if constexpr (library == Library::fftw)
        plan = FftwApi<T>::complexPlan (points, buffers.work);

    // The plan is bound to the address of buffers.work, so each iteration must transform that same
    // block. Restoring first also makes the result independent of what the previous iteration left
    // there.
    for (auto _ : state)
    {
        buffers.restore();
        if constexpr (library == Library::fftw)
            FftwApi<T>::execute (plan);
        else
            FftwApi<T>::toolkitComplex (2 * points, buffers.work);
        benchmark::DoNotOptimize (buffers.work);
        benchmark::ClobberMemory();
    }

    // The plan goes before buffers leaves scope and frees the memory the plan refers to.
    if constexpr (library == Library::fftw)
        FftwApi<T>::destroy (plan);
    reportPoints (state, points);
}

template <typename T, Library library>
void realTransform (benchmark::State& state)
{
    const int points = (int) state.range (0);
    // Real input needs one element per point, half of what the complex benchmark asks for; the
    // spare two elements that Buffers adds hold the end of FFTW's output.
    Buffers<T> buffers ((size_t) points);
    typename FftwApi<T>::Plan plan {};
    if constexpr (library == Library::fftw)
        plan = FftwApi<T>::realPlan (points, buffers.work);

    for (auto _ : state)
    {
        buffers.restore();
        if constexpr (library == Library::fftw)
            FftwApi<T>::execute (plan);
        else
            FftwApi<T>::toolkitReal (points, buffers.work);
        benchmark::DoNotOptimize (buffers.work);
        benchmark::ClobberMemory();
    }

    if constexpr (library == Library::fftw)
        FftwApi<T>::destroy (plan);
    reportPoints (state, points);
}

// Doubles from 256 to 65536 points, nine sizes for each registration.
void sizes (benchmark::internal::Benchmark* b)
{
    b->ArgName ("points");
    for (int points = 1 << 8; points <= 1 << 16; points *= 2)
        b->Arg (points);
}
} // namespace

// Each toolkit entry is followed by its FFTW counterpart with the same type and sizes. The names
// put transform, library and type in that order, so a benchmark filter can pick out one group.
BENCHMARK (complexTransform<float, Library::toolkit>)->Name ("FftComplex/toolkit/float")->Apply (sizes);
BENCHMARK (complexTransform<float, Library::fftw>)->Name ("FftComplex/fftw/float")->Apply (sizes);
BENCHMARK (complexTransform<double, Library::toolkit>)->Name ("FftComplex/toolkit/double")->Apply (sizes);
BENCHMARK (complexTransform<double, Library::fftw>)->Name ("FftComplex/fftw/double")->Apply (sizes);
BENCHMARK (realTransform<float, Library::toolkit>)->Name ("FftReal/toolkit/float")->Apply (sizes);
BENCHMARK (realTransform<float, Library::fftw>)->Name ("FftReal/fftw/float")->Apply (sizes);
BENCHMARK (realTransform<double, Library::toolkit>)->Name ("FftReal/toolkit/double")->Apply (sizes);
BENCHMARK (realTransform<double, Library::fftw>)->Name ("FftReal/fftw/double")->Apply (sizes);
