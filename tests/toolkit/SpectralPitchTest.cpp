/*
 * Checks the pitch measures: autocorrelation pitch, choice of octave from harmonics, inharmonicity
 * and zero crossing rate. The inputs are synthetic, either tones of known period or magnitude
 * spectra with peaks placed by hand, so each expected value follows from how the input was built.
 * The autocorrelation and zero crossing functions read samples, the other two a half spectrum of
 * N/2 bins. Only the zero crossing rate keeps state between calls, namely the last sample of the
 * previous block.
 */
#include "toolkit/spectral/spectral.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
constexpr double twoPi = 2 * std::numbers::pi;

// A tone of period P with a few harmonics of unequal strength.
std::vector<float> tone (int n, double period)
{
    // The period need not be a whole number of samples. At 23.4 the peak lies between two lags, so
    // the 0.5 percent tolerance needs a lag finer than whole samples.
    std::vector<float> x ((size_t) n);
    for (int t = 0; t < n; ++t)
    {
        const double phase = twoPi * t / period;
        x[(size_t) t] = (float) (std::sin (phase) + 0.6 * std::sin (2 * phase + 0.4) + 0.3 * std::sin (3 * phase + 1.1));
    }
    return x;
}

// A magnitude spectrum with unit peaks at the given bins.
std::vector<float> peaksAt (int half, std::initializer_list<int> bins)
{
    std::vector<float> mag ((size_t) half, 0.01f);
    for (const int b : bins)
        mag[(size_t) b] = 1.0f;
    return mag;
}
} // namespace

TEST (SpectralPitch, PeriodicFrames)
{
    for (const double period : { 20.0, 23.4, 57.0 })
    {
        const auto x = tone (1024, period);
        for (const int method : { 2, 3 })
        {
            // The frequency is in cycles per sample, so its product with the period is 1 when the
            // fundamental is found.
            const SpecPitch pitch = spec_pitch_acf_f (x.data(), 1024, method);
            EXPECT_NEAR (pitch.frequency * period, 1.0, 0.005) << period << " method " << method;
            EXPECT_GT (pitch.confidence, 0.9f) << period << " method " << method;
            EXPECT_LE (pitch.confidence, 1.0f);
        }
        // The plain correlation scores may settle on a multiple of the period.
        for (const int method : { 0, 1 })
        {
            const SpecPitch pitch = spec_pitch_acf_f (x.data(), 1024, method);
            // For period 20 a result of 0.025 means a lag of 40 and a multiple of 2. The tolerance
            // grows with the multiple, and the later lower bound of 1 rejects rounding to 0, a
            // frequency more than twice too high.
            const double multiple = 1.0 / (pitch.frequency * period);
            EXPECT_NEAR (multiple, std::round (multiple), 0.01 * std::round (multiple)) << period << " method " << method;
            EXPECT_GE (std::round (multiple), 1.0);
            EXPECT_GT (pitch.confidence, 0.9f) << period << " method " << method;
        }
    }
}

// Frames with nothing to find: silence has no confidence, and a frame whose autocorrelation never
// turns negative ends its search at the last lag, where the refinement looks one lag beyond.
TEST (SpectralPitch, FramesWithoutAPeriod)
{
    const std::vector<float> silence (256, 0.0f);
    std::vector<float> drift (256);
    // The ramp rises from 1 to 1.255, so every product in its autocorrelation is positive.
    for (int t = 0; t < 256; ++t)
        drift[(size_t) t] = 1.0f + 0.001f * (float) t;
    // Method 7 is outside the 0 to 3 used above and must still give a finite, bounded result.
    for (const int method : { 0, 1, 2, 3, 7 })
    {
        EXPECT_EQ (spec_pitch_acf_f (silence.data(), 256, method).confidence, 0.0f) << method;
        const SpecPitch p = spec_pitch_acf_f (drift.data(), 256, method);
        EXPECT_TRUE (std::isfinite (p.frequency)) << method;
        EXPECT_GE (p.confidence, 0.0f) << method;
        EXPECT_LE (p.confidence, 1.0f) << method;
    }
    // Five samples are too few for a search, and the answer is zero pitch with zero confidence.
    const SpecPitch tooShort = spec_pitch_acf_f (drift.data(), 5, 3);
    EXPECT_EQ (tooShort.frequency, 0.0f);
    EXPECT_EQ (tooShort.confidence, 0.0f);
}

TEST (SpectralPitch, HarmonicOctaveChoice)
{
    const int N = 1024;
    // Here f0 * N / 2 is the bin, 20/1024 * 512 = 10, whereas the inharmonicity test below passes
    // f0 so that f0 * N is the bin.
    const float f0 = 20.0f / N; // bin 10 of the half-rate fraction
    struct Case
    {
        std::initializer_list<int> harmonics;
        int expected;
    };
    // Expected values are bins. With peaks only at harmonics 4, 8 and 12 of bin 10, the spacing is
    // 40 bins, so the choice must move up to 40; odd harmonics from 1 on leave it at 10.
    const Case cases[] = {
        { { 1, 3, 5, 7, 9, 11 }, 10 },
        { { 2, 4, 6, 8, 10, 12 }, 20 },
        { { 4, 8, 12 }, 40 },
        { { 6, 12 }, 60 },
    };
    for (const auto& c : cases)
    {
        std::vector<int> bins;
        for (const int h : c.harmonics)
            bins.push_back (10 * h);
        auto mag = std::vector<float> (N / 2, 0.01f);
        for (const int b : bins)
            mag[(size_t) b] = 1.0f;
        EXPECT_EQ (spec_harmonic_octave_f (mag.data(), N, f0), c.expected) << *c.harmonics.begin();
    }
}

TEST (SpectralPitch, Inharmonicity)
{
    const int N = 4096, half = N / 2, H = 16;
    const float f0 = 25.0f / N;
    for (const float B : { 0.0f, 2e-4f, 1e-3f })
    {
        std::vector<float> mag ((size_t) half, 0.0f), freq ((size_t) half);
        for (int k = 0; k < half; ++k)
            freq[(size_t) k] = (float) k / N;
        for (int h = 1; h <= H; ++h)
        {
            // The stretch is 0 for h = 1, so the first partial sits exactly on f0. For h = 2 and B
            // = 0.001 the partial is 50 * 1.003 = 50.15 bins. The highest, 16 * 25 * 1.255 = 502,
            // stays well inside the 2048 bins.
            const double partial = h * (double) f0 * (1.0 + B * (h * h - 1.0));
            const int bin = (int) std::lround (partial * N);
            mag[(size_t) bin] = 1.0f;
            // The peak bin carries the exact partial frequency instead of its centre. Rounding to
            // bins would otherwise hide a B as small as 0.0002.
            freq[(size_t) bin] = (float) partial;
        }
        std::vector<int> bins ((size_t) H);
        EXPECT_NEAR (spec_inharmonicity_f (bins.data(), H, mag.data(), freq.data(), N, f0), B, 1e-6f) << B;
        EXPECT_EQ (bins[0], 25);
    }

    // Harmonics past the last bin end the fit with the last bin.
    const auto mag = peaksAt (64, { 20, 40, 60 });
    std::vector<float> freq (64);
    for (int k = 0; k < 64; ++k)
        freq[(size_t) k] = (float) k / 128;
    // The -5 filling shows that every entry is written. Harmonics 4 to 6 would be at bins 80, 100
    // and 120, beyond the last bin 63.
    std::vector<int> bins (6, -5);
    spec_inharmonicity_f (bins.data(), 6, mag.data(), freq.data(), 128, 20.0f / 128);
    EXPECT_EQ (bins, (std::vector<int> { 20, 40, 60, 63, 63, 63 }));
}

TEST (SpectralPitch, ZeroCrossingRate)
{
    float prev = 0.0f;
    // A sample of exactly 0 between 1 and -1 is not counted: a crossing needs two neighbours of
    // opposite sign. The last sample is kept for the next block, and an empty block leaves it
    // alone.
    const std::vector<float> touch { 1, 0, -1 };
    EXPECT_EQ (spec_zero_crossing_rate_f (touch.data(), &prev, 3), 0.0f);
    EXPECT_EQ (prev, -1.0f);
    EXPECT_EQ (spec_zero_crossing_rate_f (touch.data(), &prev, 0), 0.0f);
    EXPECT_EQ (prev, -1.0f);

    // A sinusoid in blocks, whose first crossing may fall between two blocks.
    const double f = 0.031;
    // A sinusoid crosses zero twice per cycle, so the rate is 0.062. A plain count over 100
    // samples could only give steps of 0.01, such as 0.06 or 0.07, both outside the tolerance of
    // 0.00062, so the rate has to be finer than a count.
    std::vector<float> x (1000);
    for (int t = 0; t < 1000; ++t)
        x[(size_t) t] = (float) std::sin (twoPi * f * t + 0.2);
    prev = 0.0f;
    for (int at = 0; at < 1000; at += 100)
        EXPECT_NEAR (spec_zero_crossing_rate_f (x.data() + at, &prev, 100), 2 * f, 0.01 * 2 * f) << at;
    EXPECT_EQ (prev, x[999]);
}
