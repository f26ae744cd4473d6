/*
 * Checks spectral peak analysis with windows prepared once per frame size, then matching pursuit
 * on a small dictionary. Analyser owns the windows and the amplitude correction, fills them in its
 * constructor and hands them to each analysis call. The frames have answers known in advance: a
 * sinusoid gives its frequency and amplitude at one bin, an impulse gives its distance from the
 * centre, and silence must give finite numbers.
 */
#include "toolkit/spectral/spectral.h"
#include "toolkit/vector/vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
constexpr double pi = std::numbers::pi;

// The three windows have N + 1 points so that they are symmetric about index N/2, while frames and
// scratch have N.
struct Analyser
{
    int N;
    std::vector<float> window, deriv, time, scratch;
    SpecPeakCorrection correction {};

    explicit Analyser (int size)
        : N (size), window ((size_t) size + 1), deriv ((size_t) size + 1), time ((size_t) size + 1),
          scratch ((size_t) size)
    {
        // The window has to be filled first: the derivative window, the time window and the
        // correction are all prepared from it.
        win_hann_f (window.data(), N + 1);
        spec_peak_prepare_f (window.data(), deriv.data(), time.data(), &correction, N);
    }

    // The first N/2 entries of freq are reassigned frequencies and the second half holds the plain
    // bin centres k/N. amp has one value per bin and is 0 where there is no peak, except that bin
    // 0 holds the signed mean.
    struct Result
    {
        std::vector<float> freq, amp, time;
    };

    // The frame is taken by value because the analysis gets a writable pointer, and callers reuse
    // their frame. Without frequencies a null pointer selects the parabolic path and freq stays
    // all zero.
    Result analyse (std::vector<float> frame, bool withFrequencies = true)
    {
        Result r { std::vector<float> ((size_t) N), std::vector<float> ((size_t) N / 2), std::vector<float> ((size_t) N) };
        spec_peak_analyze_f (frame.data(), withFrequencies ? r.freq.data() : nullptr, r.amp.data(), r.time.data(), N,
                             window.data(), deriv.data(), time.data(), scratch.data(), correction);
        return r;
    }
};

std::vector<float> sinusoid (int N, double cyclesPerSample, double amplitude, double phase, double dc = 0.0)
{
    std::vector<float> x ((size_t) N);
    for (int n = 0; n < N; ++n)
        x[(size_t) n] = (float) (amplitude * std::cos (2 * pi * cyclesPerSample * n + phase) + dc);
    return x;
}
} // namespace

TEST (SpectralPeaks, PreparedWindows)
{
    Analyser a (64);
    // Only the first 64 of the 65 points are summed, as a frame has 64 samples.
    double sum = 0;
    for (int i = 0; i < 64; ++i)
        sum += a.window[(size_t) i];
    EXPECT_NEAR (sum, 1.0, 1e-6);
    // The time window is the ramp -0.5 .. 0.5 times the window; it is odd about the centre.
    EXPECT_NEAR (a.time[32], 0.0f, 1e-9f);
    // Index 16 is 16 samples before the centre at 32, so the ramp there is -16/64 = -0.25.
    EXPECT_NEAR (a.time[16], -0.25f * a.window[16], 1e-8f);
    // The correction restores the main-lobe loss, which grows with the distance from the centre.
    EXPECT_GT (a.correction.c2, 0.0f);
}

// A stationary sinusoid on a bin and a third of a bin beside it: reassigned frequency, time and
// corrected amplitude, along both the reassigned and the parabolic paths.
TEST (SpectralPeaks, SinusoidOnAndBesideABin)
{
    Analyser a (1024);
    const int k = 100;
    // Offsets stay below half a bin so that bin 100 remains the nearest one and holds the peak.
    // With 1/3 the frequency is 100.333/1024 = 0.09798.
    for (const double offset : { 0.0, 1.0 / 3.0, -0.25 })
    {
        const double f = (k + offset) / 1024.0;
        const auto frame = sinusoid (1024, f, 0.8, 0.3, -0.25);
        const auto r = a.analyse (frame);
        EXPECT_NEAR (r.freq[(size_t) k], f, 2e-6) << offset;
        EXPECT_FLOAT_EQ (r.freq[512 + (size_t) k], k / 1024.0f);
        EXPECT_NEAR (r.time[(size_t) k], 0.0f, 1e-4f) << offset;
        EXPECT_NEAR (r.amp[(size_t) k], 0.8f, 0.004f) << offset;
        EXPECT_EQ (r.amp[(size_t) k + 1], 0.0f);
        EXPECT_NEAR (r.amp[0], -0.25f, 1e-3f);
        EXPECT_EQ (r.amp[511], 0.0f);

        // The parabolic path estimates the height from neighbouring bins, hence the wider
        // amplitude tolerance.
        const auto p = a.analyse (frame, false);
        EXPECT_NEAR (p.amp[(size_t) k], 0.8f, 0.01f) << offset;
    }
}

TEST (SpectralPeaks, ASingleImpulseIsLateInTheFrame)
{
    // The centre is sample 128, so the impulse is 64 samples late and 64/256 = 0.25. A lone
    // impulse has the same delay at every frequency, which is why so many bins can be checked.
    Analyser a (256);
    std::vector<float> frame (256, 0.0f);
    frame[192] = 1.0f; // a quarter of a frame after the centre
    const auto r = a.analyse (frame);
    for (int k = 1; k < 100; ++k)
        EXPECT_NEAR (r.time[(size_t) k], 0.25f, 1e-3f) << k;
}

TEST (SpectralPeaks, SilenceStaysFinite)
{
    // Reassignment is by definition a ratio to the spectrum of the bin, which is 0 here.
    Analyser a (64);
    const auto r = a.analyse (std::vector<float> (64, 0.0f));
    for (int k = 0; k < 32; ++k)
    {
        EXPECT_EQ (r.amp[(size_t) k], 0.0f);
        EXPECT_TRUE (std::isfinite (r.freq[(size_t) k]));
        EXPECT_TRUE (std::isfinite (r.time[(size_t) k]));
    }
}

TEST (SpectralPeaks, MatchingPursuitOverAnOrthonormalDictionary)
{
    const int L = 8;
    // Row k is a cosine atom of unit length starting at k * L: the scale is sqrt(1/8) for k = 0
    // and 0.5 for the others. Since the rows are orthonormal, the dot product with an atom returns
    // exactly its weight in the mixture.
    std::vector<float> atoms ((size_t) L * L);
    for (int k = 0; k < L; ++k)
        for (int n = 0; n < L; ++n)
            atoms[(size_t) (k * L + n)] = (float) (std::sqrt ((k == 0 ? 1.0 : 2.0) / L) * std::cos (pi * k * (n + 0.5) / L));

    std::vector<float> residual ((size_t) L, 0.0f);
    // Each entry is an atom index and its weight. They are listed out of size order so that the
    // picks must be ranked by magnitude, -5 before 3.
    const float weights[3][2] = { { 2, 3.0f }, { 5, -5.0f }, { 0, 0.5f } };
    for (const auto& w : weights)
        vec_mac_f (residual.data(), atoms.data() + (size_t) w[0] * L, w[1], L);

    float coef[2];
    int index[2];
    spec_matching_pursuit_f (coef, index, 2, atoms.data(), L, residual.data(), L);
    EXPECT_EQ (index[0], 5);
    EXPECT_NEAR (coef[0], -5.0f, 1e-5f);
    EXPECT_EQ (index[1], 2);
    EXPECT_NEAR (coef[1], 3.0f, 1e-5f);
    for (const int chosen : { 5, 2 })
        EXPECT_NEAR (vec_dot_f (residual.data(), atoms.data() + (size_t) chosen * L, L), 0.0f, 1e-5f);
    // Two picks leave the weakest atom in the residual with its weight of 0.5.
    EXPECT_NEAR (vec_dot_f (residual.data(), atoms.data(), L), 0.5f, 1e-5f);

    // No atom to pick: every iteration says so and the residual is left alone.
    const auto before = residual;
    spec_matching_pursuit_f (coef, index, 2, atoms.data(), 0, residual.data(), L);
    EXPECT_EQ (index[0], -1);
    EXPECT_EQ (index[1], -1);
    EXPECT_EQ (coef[1], 0.0f);
    EXPECT_EQ (residual, before);
}
