/*
 * Checks measures taken from magnitude spectra: cepstrum, mel coefficients, flatness, rolloff and
 * two kinds of flux. Expected values come from a round trip, from a direct computation in double
 * precision, or from spectra small enough to work out by hand. The flux functions also keep state
 * between calls, so the order of those calls matters.
 */
#include "toolkit/spectral/spectral.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

TEST (SpectralDescriptors, CepstrumRoundTrip)
{
    // A transform length of n goes with n + 1 values, bins 0 to n inclusive.
    const int n = 64;
    std::vector<float> spectrum ((size_t) n + 1);
    for (int i = 0; i <= n; ++i)
        spectrum[(size_t) i] = 1.0f + 0.8f * std::cos (0.3f * (float) i) + (i == 40 ? 5.0f : 0.0f);
    spectrum[7] = 0.0f; // floored at 1e-10 of the largest value
    auto x = spectrum;
    spec_cepstrum_f (x.data(), n);
    // The logarithm of an unfloored zero would be minus infinity and spread through the transform,
    // so finite values everywhere show that the floor was applied.
    for (const float v : x)
        EXPECT_TRUE (std::isfinite (v));
    spec_cepstrum_inverse_f (x.data(), n);

    const float largest = *std::max_element (spectrum.begin(), spectrum.end());
    for (int i = 0; i <= n; ++i)
    {
        // An error in the logarithm turns into a relative error after the exponential, so the
        // tolerance scales with the value, 3e-6 of it in all. That holds even the floored bin,
        // near 6.7e-10, to the same relative accuracy.
        const float expected = std::max (spectrum[(size_t) i], 1e-10f * largest);
        EXPECT_NEAR (x[(size_t) i], expected, 2e-6f * expected + 1e-6f * expected) << i;
    }

    // A length the transform does not take leaves the values alone.
    std::vector<float> odd { 1, 2, 3, 4 };
    spec_cepstrum_f (odd.data(), 3);
    EXPECT_EQ (odd, (std::vector<float> { 1, 2, 3, 4 }));
}

// MFCC against a direct double-precision computation with the same band edges.
TEST (SpectralDescriptors, MfccAgainstDirectComputation)
{
    const int bins = 256, nBands = 20, nCoeffs = 13;
    const float sampleRate = 16000.0f, fLow = 100.0f, fHigh = 7000.0f;
    std::vector<float> spectrum ((size_t) bins + 1);
    for (int i = 0; i <= bins; ++i)
        spectrum[(size_t) i] = 0.1f + std::fabs (std::sin (0.05f * (float) i)) * (float) (bins - i) / bins;

    std::vector<float> out ((size_t) nCoeffs);
    spec_mfcc_f (spectrum.data(), out.data(), bins, nBands, nCoeffs, sampleRate, fHigh, fLow);

    // Band edges on the mel scale, rounded to bins as the single-precision running sum lands them.
    const float m0 = std::log (1.0f + fLow / 700.0f), m1 = std::log (1.0f + fHigh / 700.0f);
    // Each band needs a lower edge, a centre and an upper edge, shared with its neighbours, so 20
    // bands take 22 edges and 21 steps.
    const float step = (m1 - m0) / (float) (nBands + 1);
    std::vector<int> edge ((size_t) nBands + 2);
    float m = m0;
    // A bin is 16000 / 512 = 31.25 Hz wide, so 100 Hz falls at 3.2 and rounds to bin 3, and 7000
    // Hz falls at 224. Adding up the step in float matters: a product i * step could round to
    // another bin.
    for (int i = 0; i < nBands + 2; ++i, m += step)
        edge[(size_t) i] = std::clamp ((int) ((std::exp (m) - 1.0f) * ((float) bins * 1400.0f / sampleRate) + 0.5f), 0, bins);
    std::vector<double> logEnergy ((size_t) nBands);
    for (int j = 1; j <= nBands; ++j)
    {
        // The first band has edges 3, 6 and 9: its weights rise 1/4, 1/2, 3/4, 1 and fall 3/4,
        // 1/2, 1/4. The + 1 in the divisors keeps the edge bins above zero weight and avoids
        // dividing by zero when two edges coincide.
        const int lo = edge[(size_t) j - 1], c = edge[(size_t) j], hi = edge[(size_t) j + 1];
        double e = 0;
        for (int b = lo; b <= c; ++b)
            e += spectrum[(size_t) b] * (double) (b - lo + 1) / (c - lo + 1);
        for (int b = c + 1; b <= hi; ++b)
            e += spectrum[(size_t) b] * (1.0 - (double) (b - c) / (hi - c + 1));
        logEnergy[(size_t) j - 1] = std::log (e);
    }
    for (int i = 0; i < nCoeffs; ++i)
    {
        double expected = 0;
        // An unscaled cosine transform: coefficient 0 is simply the sum of the log energies.
        for (int j = 0; j < nBands; ++j)
            expected += logEnergy[(size_t) j] * std::cos (std::numbers::pi * i * (2 * j + 1) / (2.0 * nBands));
        EXPECT_NEAR (out[(size_t) i], expected, 1e-3) << i;
    }

    // Limits given the wrong way round describe the same bands; no band gives zeros.
    std::vector<float> swapped ((size_t) nCoeffs);
    spec_mfcc_f (spectrum.data(), swapped.data(), bins, nBands, nCoeffs, sampleRate, fLow, fHigh);
    EXPECT_EQ (swapped, out);
    spec_mfcc_f (spectrum.data(), swapped.data(), bins, 0, nCoeffs, sampleRate, fHigh, fLow);
    EXPECT_EQ (swapped, std::vector<float> ((size_t) nCoeffs, 0.0f));
}

TEST (SpectralDescriptors, FlatnessAndRolloff)
{
    const int bins = 16;
    std::vector<float> flat ((size_t) bins, 2.0f);
    EXPECT_NEAR (spec_flatness_f (flat.data(), bins, 0.1f, 0.4f), 1.0f, 1e-6f);
    flat[6] = 0.0f;
    // One empty bin within the limits makes the geometric mean, and so the flatness, exactly 0.
    // The limits are also reversed here, which must not matter.
    EXPECT_EQ (spec_flatness_f (flat.data(), bins, 0.4f, 0.1f), 0.0f);
    // Bin 0 and bin bins are never reached, even for limits outside 0 .. 0.5.
    flat[0] = 0.0f;
    EXPECT_EQ (spec_flatness_f (flat.data(), bins, 0.0f, 0.1f), 1.0f);
    const std::vector<float> silence ((size_t) bins, 0.0f);
    // Silence counts as perfectly flat instead of giving 0 / 0, and so does a single bin, where
    // only DC exists.
    EXPECT_EQ (spec_flatness_f (silence.data(), bins, 0.0f, 0.5f), 1.0f);
    const float one[1] = { 0.0f };
    EXPECT_EQ (spec_flatness_f (one, 1, 0.0f, 0.5f), 1.0f);

    std::vector<float> single ((size_t) bins, 0.0f);
    single[5] = 3.0f;
    single[0] = 100.0f; // DC takes no part
    for (const float fraction : { 0.25f, 0.9f })
    {
        // Bin 5 is treated as spanning 4.5 to 5.5, with the crossing interpolated inside it. For a
        // fraction of 0.25 that is 4.75 / 32 from below and, counting down from 5.5, 5.25 / 32
        // from the top.
        EXPECT_NEAR (spec_rolloff_f (single.data(), bins, fraction), (5 + 0.5f - (1 - fraction)) * 0.5f / bins, 1e-6f);
        EXPECT_NEAR (spec_rolloff_top_f (single.data(), bins, fraction), (5 - 0.5f + (1 - fraction)) * 0.5f / bins,
                     1e-6f);
    }
    // A fraction above 1 is never reached, so each search ends at its far limit; silence gives the
    // opposite limits.
    EXPECT_EQ (spec_rolloff_f (single.data(), bins, 1.5f), 0.5f);
    EXPECT_EQ (spec_rolloff_top_f (single.data(), bins, 1.5f), 0.0f);
    EXPECT_EQ (spec_rolloff_f (silence.data(), bins, 0.5f), 0.0f);
    EXPECT_EQ (spec_rolloff_top_f (silence.data(), bins, 0.5f), 0.5f);
}

TEST (SpectralDescriptors, FluxAndOnsetStrength)
{
    const int n = 5;
    // Index 0 holds the same large value in both, yet must not count. Above it the two share no
    // nonzero bin, so going from a to b gives the full flux of 1 although b is louder.
    const std::vector<float> a { 9, 1, 0, 1, 0 }, b { 9, 0, 2, 0, 2 };
    std::vector<float> state ((size_t) n, 0.0f);
    EXPECT_EQ (spec_flux_f (a.data(), state.data(), n), 0.0f);
    // The state keeps the previous spectrum from index 1 up, so element 0 is left out of the
    // comparison.
    EXPECT_EQ (std::vector<float> (state.begin() + 1, state.end()), std::vector<float> (a.begin() + 1, a.end()));
    EXPECT_NEAR (spec_flux_f (a.data(), state.data(), n), 0.0f, 1e-3f);
    EXPECT_NEAR (spec_flux_f (b.data(), state.data(), n), 1.0f, 1e-6f);

    std::vector<float> onset ((size_t) n, 0.0f);
    // From a zero state the changes add up to 2 + 2 = 4. The running mean kept in element 0
    // becomes 0.25 * 4 = 1, and the logarithm takes the ratio 4 / 1.
    EXPECT_NEAR (spec_flux_onset_f (b.data(), onset.data(), n), 1.44f * std::log (4.0f), 1e-5f);
    EXPECT_NEAR (onset[0], 0.25f * 4.0f, 1e-6f);
    // No change: the flux falls far below its running mean and the strength is 0.
    EXPECT_EQ (spec_flux_onset_f (b.data(), onset.data(), n), 0.0f);
}
