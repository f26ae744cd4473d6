/*
 * Checks how spectral peaks are joined into tracks from frame to frame and how a partial is
 * rendered between two frames. For matching, a Frame supplies the peaks and match passes the
 * previous track frequencies through an array that comes back holding the new ones. The two
 * oscillators are compared sample by sample with the same phase formulas in long double. The cubic
 * one is given the phase at both ends, the linear one only the starting phase and returns the
 * phase for the next frame.
 */
#include "toolkit/spectral/spectral.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <vector>

namespace
{
constexpr long double twoPi = 2 * std::numbers::pi_v<long double>;
constexpr int N = 64, H = N / 2;

// Bin k has its centre frequency k/N, and an amplitude of 0 marks a bin as no peak.
struct Frame
{
    std::vector<float> freq, amp;

    explicit Frame (std::initializer_list<int> peaks) : freq ((size_t) H), amp ((size_t) H, 0.0f)
    {
        for (int k = 0; k < H; ++k)
            freq[(size_t) k] = (float) k / N;
        for (const int k : peaks)
            amp[(size_t) k] = 1.0f;
    }
};

struct Match
{
    std::vector<int> bins, links;
    std::vector<float> tracks;
};

Match match (const Frame& frame, std::vector<float> previous)
{
    // The -9 filling differs from -1 and from any track index, so an entry that was not written
    // shows up. tracks starts at zero, so the -1 later expected at index H must come from the
    // call.
    Match m { std::vector<int> ((size_t) H, -9), std::vector<int> ((size_t) H, -9), std::vector<float> (2 * (size_t) H + 1) };
    std::copy (previous.begin(), previous.end(), m.tracks.begin());
    // On entry count is the number of previous tracks, on return the number of peaks listed, to
    // which both lists are then cut.
    int count = (int) previous.size();
    spec_peak_match_f (m.bins.data(), m.links.data(), &count, frame.freq.data(), frame.amp.data(), m.tracks.data(), N);
    m.bins.resize ((size_t) count);
    m.links.resize ((size_t) count);
    return m;
}

float binFrequency (float bin)
{
    // N is a power of two, so the division is exact and the tests can compare frequencies for
    // equality.
    return bin / N;
}
} // namespace

TEST (SpectralResynthesis, PeakMatching)
{
    struct Case
    {
        const char* name;
        std::initializer_list<int> peaks;
        std::vector<float> previous;
        std::vector<int> bins, links;
    };
    // A link is the index of the previous track that the peak continues, or -1 for a birth. In the
    // third case the track at 10.3 moves 0.3 bins to 10, while the one at 18 is 3 bins from 21 and
    // ends, so 21 is a birth.
    const Case cases[] = {
        { "births in bin order", { 3, 9, 20 }, {}, { 3, 9, 20 }, { -1, -1, -1 } },
        { "nothing to list", {}, { binFrequency (5) }, {}, {} },
        { "small move continues, jump ends", { 10, 21 }, { binFrequency (10.3f), binFrequency (18) }, { 10, 21 }, { 0, -1 } },
        // The peak at 20 is closer to the second track: the first takes its runner-up at 19.
        { "runner-up", { 19, 20 }, { binFrequency (19.6f), binFrequency (20.1f) }, { 19, 20 }, { 0, 1 } },
        // The peak at 20 is closer to the second track and the first has no other: it ends.
        { "yields", { 20 }, { binFrequency (19.6f), binFrequency (20.1f) }, { 20 }, { 1 } },
        // The last track keeps its nearest candidate.
        { "last track", { 30 }, { binFrequency (29.5f) }, { 30 }, { 0 } },
        // Tracks listed high to low: every peak is still listed once, each continuation after the
        // births below it.
        { "out of order", { 10, 12, 20 }, { binFrequency (20), binFrequency (10) }, { 12, 20, 10 }, { -1, 0, 1 } },
    };
    for (const auto& c : cases)
    {
        const auto m = match (Frame (c.peaks), c.previous);
        EXPECT_EQ (m.bins, c.bins) << c.name;
        EXPECT_EQ (m.links, c.links) << c.name;
        EXPECT_EQ (m.tracks[H], -1.0f) << c.name;
        // The track array now holds the frequencies of the listed peaks in list order, ready to be
        // passed in as the previous tracks of the next frame.
        for (size_t i = 0; i < m.bins.size(); ++i)
            EXPECT_EQ (m.tracks[i], binFrequency ((float) m.bins[i])) << c.name;
        EXPECT_EQ (std::set<int> (m.bins.begin(), m.bins.end()).size(), m.bins.size()) << c.name;
    }
}

// The cubic phase against the McAulay-Quatieri interpolation evaluated in long double.
TEST (SpectralResynthesis, CubicPhase)
{
    struct Case
    {
        float f0, f1, a0, a1, phase0, phase1;
    };
    const int length = 256;
    // The first case is a steady tone: its end phase is where a constant 0.01 leads after 2.56
    // turns, so the cubic correction nearly vanishes. The others change frequency, and the last
    // also fades to 0.
    const Case cases[] = {
        { 0.01f, 0.01f, 1.0f, 1.0f, 0.3f, (float) std::remainder (0.3L + twoPi * 0.01L * length, twoPi) },
        { 0.02f, 0.035f, 0.5f, 0.9f, -2.0f, 1.0f },
        { 0.2f, 0.19f, 1.0f, 0.0f, 3.0f, -3.0f },
    };
    for (const auto& c : cases)
    {
        // Starting from 0.25 shows that the oscillator adds to the buffer and does not overwrite
        // it.
        std::vector<float> out (length, 0.25f);
        spec_synth_cubic_phase_f (out.data(), length, c.f0, c.f1, c.a0, c.a1, c.phase0, c.phase1);

        const long double w0 = twoPi * c.f0, w1 = twoPi * c.f1, L = length;
        // The end phase is known only up to whole turns, and M picks the count that bends the
        // curve least. In the second case 5.12 turns at w0, 1.92 from the frequency change and
        // -0.48 from the phases make 6.56, so M is 7.
        const long double M = std::round (((c.phase0 + w0 * L - c.phase1) + (w1 - w0) * L / 2) / twoPi);
        // The phase still missing at the end of the frame if the frequency stayed at w0. alpha and
        // beta spread it so that at n = L the phase is phase1 + 2 pi M and the slope is w1.
        const long double e = c.phase1 + twoPi * M - c.phase0 - w0 * L;
        const long double alpha = 3 / (L * L) * e - (w1 - w0) / L;
        const long double beta = -2 / (L * L * L) * e + (w1 - w0) / (L * L);
        for (int n = 0; n < length; ++n)
        {
            const long double theta = c.phase0 + w0 * n + alpha * n * n + beta * n * n * n;
            const long double a = c.a0 + (c.a1 - c.a0) * n / L;
            EXPECT_NEAR (out[(size_t) n], (double) (0.25L + a * std::cos (theta)), 2e-4) << c.f0 << " n " << n;
        }
    }

    std::vector<float> untouched (4, 0.5f);
    spec_synth_cubic_phase_f (untouched.data(), 0, 0.1f, 0.1f, 1, 1, 0, 0);
    EXPECT_EQ (untouched, std::vector<float> (4, 0.5f));
}

// Frames chained through the returned phase follow one continuous chirp.
TEST (SpectralResynthesis, LinearFrequencyFramesChain)
{
    const int length = 200;
    // Four boundary frequencies give three frames, up, down and steady.
    const float freqs[] = { 0.01f, 0.02f, 0.015f, 0.015f };
    std::vector<float> out (3 * length, 0.0f);
    float phase = 0.5f;
    long double theta = 0.5L;
    for (int frame = 0; frame < 3; ++frame)
    {
        const float f0 = freqs[frame], f1 = freqs[frame + 1];
        const float returned = spec_synth_linear_freq_f (out.data() + frame * length, length, f0, f1, 1.0f, 1.0f, phase);
        for (int n = 0; n < length; ++n)
        {
            // The frequency rises linearly, so the phase is quadratic and a whole frame advances
            // by the mean frequency times the length. The first frame makes 0.015 * 200 = 3 turns
            // and returns to 0.5; the second makes 3.5 and ends at 0.5 - pi.
            const long double at = theta + twoPi * (f0 * (long double) n + (f1 - f0) * (long double) n * n / (2 * length));
            EXPECT_NEAR (out[(size_t) (frame * length + n)], (double) std::cos (at), 2e-4) << frame << " n " << n;
        }
        theta += twoPi * (f0 + f1) * length / 2;
        EXPECT_NEAR (returned, (double) std::remainder (theta, twoPi), 2e-3) << frame;
        // The returned phase is wrapped to the half-open range from -pi up to but not including
        // pi.
        EXPECT_GE (returned, -std::numbers::pi_v<float>);
        EXPECT_LT (returned, std::numbers::pi_v<float>);
        // The next frame starts from the returned float while theta follows its own path, so an
        // error in the returned phase would show up in the following samples.
        phase = returned;
        theta = std::remainder (theta, twoPi);
    }
}
