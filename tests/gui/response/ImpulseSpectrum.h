#pragma once

#include <cmath>
#include <complex>
#include <vector>

namespace varnel::test
{
// One bin of the discrete Fourier transform of `samples`: sum of x[n] e^(-j 2 pi k n / N), which is
// what an FFT of the whole buffer gives at bin k, for the frequency k fs / N. Accumulated in double
// with the twiddle factor advanced by rotation.
inline std::complex<double> dftBin (const std::vector<float>& samples, int bin)
{
    const auto n = (double) samples.size();
    const auto step = std::polar (1.0, -2.0 * 3.141592653589793 * (double) bin / n);
    std::complex<double> twiddle (1.0, 0.0), sum (0.0, 0.0);

    for (size_t i = 0; i < samples.size(); ++i)
    {
        sum += (double) samples[i] * twiddle;
        twiddle *= step;

        // Renormalise now and then so the rotation's rounding never grows.
        if ((i & 1023) == 1023)
            twiddle /= std::abs (twiddle);
    }

    return sum;
}

// Bins spread logarithmically between two frequencies for an N-point transform at rate fs,
// without repeats.
inline std::vector<int> logSpacedBins (double lowHz, double highHz, int count, int n, double fs)
{
    std::vector<int> bins;

    for (int i = 0; i < count; ++i)
    {
        const auto f = lowHz * std::pow (highHz / lowHz, (double) i / (double) (count - 1));
        const auto bin = (int) std::lround (f * (double) n / fs);

        if (bins.empty() || bin > bins.back())
            bins.push_back (bin);
    }

    return bins;
}

// Energy of the last `tailLength` samples: the impulse response must have died away within the
// buffer for its transform to be the filter's response.
inline double tailEnergy (const std::vector<float>& samples, size_t tailLength)
{
    double energy = 0.0;

    for (size_t i = samples.size() - tailLength; i < samples.size(); ++i)
        energy += (double) samples[i] * (double) samples[i];

    return energy;
}
} // namespace varnel::test
