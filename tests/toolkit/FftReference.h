#pragma once

// Reference transforms for the FFT package's tests: FFTW in long double precision, and direct sums,
// both written in the package's conventions (positive exponent, packed real spectrum with +sin
// imaginary parts, unscaled DCT/DST).

#include <fftw3.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace toolkit_test
{
using Real = long double;

inline constexpr Real pi = 3.141592653589793238462643383279502884L;

// Uniform values in [-1, 1) from a fixed seed.
template <typename T>
std::vector<T> randomSignal (int count, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<double> distribution (-1.0, 1.0);
    std::vector<T> values ((size_t) count);
    for (auto& v : values)
        v = (T) distribution (generator);
    return values;
}

template <typename T>
std::vector<Real> widened (const std::vector<T>& values)
{
    return std::vector<Real> (values.begin(), values.end());
}

// ||actual - expected|| / ||expected||, the norm error of a transform.
template <typename T>
double relativeError (const std::vector<T>& actual, const std::vector<Real>& expected, size_t count)
{
    Real difference = 0, reference = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const Real d = (Real) actual[i] - expected[i];
        difference += d * d;
        reference += expected[i] * expected[i];
    }
    return reference > 0 ? (double) std::sqrt (difference / reference) : (double) std::sqrt (difference);
}

inline int log2Of (int n)
{
    int bits = 0;
    while ((1 << bits) < n)
        ++bits;
    return bits;
}

// Allowed norm error of a transform of n points: c * log2(n) * epsilon.
template <typename T>
double tolerance (int n, double c = 1.0)
{
    return c * std::max (1, log2Of (n)) * (double) std::numeric_limits<T>::epsilon();
}

// Complex DFT of n/2 interleaved values with the kernel e^(sign * 2 pi i jk/N).
inline std::vector<Real> referenceComplex (const std::vector<Real>& x, int sign)
{
    const int count = (int) x.size() / 2;
    std::vector<Real> result (x.size());
    auto* data = reinterpret_cast<fftwl_complex*> (result.data());
    std::vector<Real> input (x);
    auto* in = reinterpret_cast<fftwl_complex*> (input.data());
    // FFTW_FORWARD is the negative exponent.
    auto plan = fftwl_plan_dft_1d (count, in, data, sign > 0 ? FFTW_BACKWARD : FFTW_FORWARD, FFTW_ESTIMATE);
    fftwl_execute (plan);
    fftwl_destroy_plan (plan);
    return result;
}

inline std::vector<Real> directComplex (const std::vector<Real>& x, int sign)
{
    const int count = (int) x.size() / 2;
    std::vector<Real> result (x.size());
    for (int k = 0; k < count; ++k)
    {
        Real re = 0, im = 0;
        for (int j = 0; j < count; ++j)
        {
            const Real angle = sign * 2 * pi * (Real) ((long long) j * k % count) / count;
            const Real c = std::cos (angle), s = std::sin (angle);
            re += x[(size_t) (2 * j)] * c - x[(size_t) (2 * j + 1)] * s;
            im += x[(size_t) (2 * j)] * s + x[(size_t) (2 * j + 1)] * c;
        }
        result[(size_t) (2 * k)] = re;
        result[(size_t) (2 * k + 1)] = im;
    }
    return result;
}

// Packed real spectrum: [R0, R(n/2), R1, I1, ...] with Ik = sum of x_j sin(2 pi jk/n).
inline std::vector<Real> referenceReal (const std::vector<Real>& x)
{
    const int n = (int) x.size();
    std::vector<Real> input (x);
    std::vector<fftwl_complex> spectrum ((size_t) (n / 2 + 1));
    auto plan = fftwl_plan_dft_r2c_1d (n, input.data(), spectrum.data(), FFTW_ESTIMATE);
    fftwl_execute (plan);
    fftwl_destroy_plan (plan);

    std::vector<Real> packed ((size_t) n);
    packed[0] = spectrum[0][0];
    packed[1] = spectrum[(size_t) (n / 2)][0];
    for (int k = 1; k < n / 2; ++k)
    {
        packed[(size_t) (2 * k)] = spectrum[(size_t) k][0];
        packed[(size_t) (2 * k + 1)] = -spectrum[(size_t) k][1];
    }
    return packed;
}

// FFTW's real-to-real kinds; the package's transforms are FFTW's halved (see the callers).
inline std::vector<Real> referenceR2R (const std::vector<Real>& x, fftwl_r2r_kind kind)
{
    std::vector<Real> input (x), output (x.size());
    auto plan = fftwl_plan_r2r_1d ((int) x.size(), input.data(), output.data(), kind, FFTW_ESTIMATE);
    fftwl_execute (plan);
    fftwl_destroy_plan (plan);
    return output;
}
} // namespace toolkit_test
