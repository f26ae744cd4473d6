#pragma once

// Spectra of rendered test signals through FFTW, for the synthesis tests: a 5-term flat-top window
// (side lobes near -93 dB, main lobe 5 bins each side, peaks true to 0.01 dB wherever a line falls
// between bins) scaled so that a sine of amplitude A shows a peak of A.

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace toolkit_test
{
class Spectrum
{
public:
    Spectrum (const std::vector<float>& signal, double sampleRate) : fs (sampleRate), size (signal.size())
    {
        const int n = (int) size;
        std::vector<double> windowed (size);
        double windowSum = 0.0;
        for (int i = 0; i < n; ++i)
        {
            const double t = 2.0 * M_PI * i / n;
            const double w = 0.21557895 - 0.41663158 * std::cos (t) + 0.277263158 * std::cos (2 * t)
                             - 0.083578947 * std::cos (3 * t) + 0.006947368 * std::cos (4 * t);
            windowed[(size_t) i] = w * signal[(size_t) i];
            windowSum += w;
        }
        std::vector<fftw_complex> bins (size / 2 + 1);
        auto plan = fftw_plan_dft_r2c_1d (n, windowed.data(), bins.data(), FFTW_ESTIMATE);
        fftw_execute (plan);
        fftw_destroy_plan (plan);
        magnitude.resize (bins.size());
        for (size_t k = 0; k < bins.size(); ++k)
            magnitude[k] = 2.0 * std::hypot (bins[k][0], bins[k][1]) / windowSum;
    }

    double binWidth() const { return fs / (double) size; }

    // The largest magnitude within the main lobe around a frequency.
    double amplitudeAt (double frequency) const
    {
        const long centre = std::lround (frequency / binWidth());
        double peak = 0.0;
        for (long k = std::max (0L, centre - lobe); k <= std::min ((long) magnitude.size() - 1, centre + lobe); ++k)
            peak = std::max (peak, magnitude[(size_t) k]);
        return peak;
    }

    // The largest magnitude between two frequencies outside the main lobes of the given ones.
    double largestExcept (const std::vector<double>& expected, double from, double to) const
    {
        double largest = 0.0;
        const auto first = (size_t) std::max (1.0, std::ceil (from / binWidth()));
        const auto last = std::min (magnitude.size() - 1, (size_t) (to / binWidth()));
        for (size_t k = first; k <= last; ++k)
        {
            const double f = (double) k * binWidth();
            const bool nearExpected = std::any_of (expected.begin(), expected.end(), [&] (double e) {
                return std::fabs (f - e) <= (double) (lobe + 1) * binWidth();
            });
            if (! nearExpected)
                largest = std::max (largest, magnitude[k]);
        }
        return largest;
    }

    static double decibels (double ratio) { return 20.0 * std::log10 (ratio); }

private:
    static constexpr long lobe = 6;
    double fs;
    size_t size;
    std::vector<double> magnitude;
};

// The harmonics of a fundamental below a limit.
inline std::vector<double> harmonicsOf (double fundamental, double limit)
{
    std::vector<double> harmonics;
    for (double f = fundamental; f < limit; f += fundamental)
        harmonics.push_back (f);
    return harmonics;
}
} // namespace toolkit_test
