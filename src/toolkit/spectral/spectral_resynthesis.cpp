#include "toolkit/spectral/spectral.h"
#include "toolkit/math/math_constants.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Peak tracking from frame to frame and additive resynthesis of the tracks. The synthesisers run
// their phase in double as rotations of unit phasors, with no trigonometry in the sample loop.

namespace
{
using tkmath::piFloat;
using tkmath::twoPiFloat;
using tkmath::twoPi;
constexpr float windowLow = 0.95f, windowHigh = 1.05f;
constexpr int noMatch = -1;
constexpr float lastTrack = -1.0f;

// A bin index of the ±5 % window around a frequency, limited to 0 .. H - 1 before the conversion.
int windowBin (float factor, float f, int H)
{
    const float v = factor * (2.0f * f * (float) H) + 0.5f;
    if (! (v >= 0.0f))
        return v < 0.0f ? 0 : noMatch;
    if (v >= (float) (H - 1))
        return H - 1;
    return (int) v;
}

// The bin track f takes, or -1: the closest free peak in its window unless that peak lies closer
// to the following track, which then gets the chance to take it.
int matchTrack (float f, float next, const float* freqPerBin, const float* freePeak, int H)
{
    const int lo = windowBin (windowLow, f, H), hi = windowBin (windowHigh, f, H);
    if (lo == noMatch || hi == noMatch || lo > hi)
        return noMatch;

    int best = noMatch, runnerUp = noMatch;
    float bestDistance = 0.0f;
    for (int k = lo; k <= hi; ++k)
    {
        if (! (freePeak[k] > 0.0f))
            continue;
        const float distance = std::fabs (freqPerBin[k] - f);
        if (best == noMatch || distance < bestDistance)
        {
            runnerUp = best;
            best = k;
            bestDistance = distance;
        }
    }
    if (best == noMatch)
        return noMatch;
    if (std::fabs (freqPerBin[best] - next) >= bestDistance)
        return best;
    return runnerUp;
}

struct Phasor
{
    double c, s;

    void rotate (const Phasor& r)
    {
        const double nc = c * r.c - s * r.s;
        s = s * r.c + c * r.s;
        c = nc;
    }
};

Phasor phasorOf (double angle)
{
    return { std::cos (angle), std::sin (angle) };
}
} // namespace

void spec_peak_match_f (int* binsOut, int* linksOut, int* count, const float* freqPerBin, const float* ampPerBin,
                        float* tracks, int N)
{
    const int H = N / 2;
    if (H < 1)
    {
        *count = 0;
        return;
    }

    float* freePeak = tracks + H + 1;
    std::copy (ampPerBin, ampPerBin + H, freePeak);
    const int previous = std::clamp (*count, 0, H);
    tracks[H] = lastTrack;

    std::vector<int> match ((size_t) previous, noMatch);
    for (int j = 0; j < previous; ++j)
    {
        const float next = j + 1 < previous ? tracks[j + 1] : lastTrack;
        const int bin = matchTrack (tracks[j], next, freqPerBin, freePeak, H);
        match[(size_t) j] = bin;
        if (bin != noMatch)
            freePeak[bin] = 0.0f;
    }

    // Births are listed in bin order between the continued tracks. The first bin not yet looked at
    // never moves back, so a track matched below an earlier one cannot list a birth twice.
    int listed = 0, firstUnlisted = 0;
    auto listBirthsBelow = [&] (int end) {
        for (int k = firstUnlisted; k < end; ++k)
            if (freePeak[k] > 0.0f)
            {
                binsOut[listed] = k;
                linksOut[listed] = noMatch;
                ++listed;
            }
    };
    for (int j = 0; j < previous; ++j)
    {
        const int b = match[(size_t) j];
        if (b == noMatch)
            continue;
        listBirthsBelow (b);
        binsOut[listed] = b;
        linksOut[listed] = j;
        ++listed;
        firstUnlisted = std::max (firstUnlisted, b + 1);
    }
    listBirthsBelow (H);

    for (int k = 0; k < listed; ++k)
        tracks[k] = freqPerBin[binsOut[k]];
    *count = listed;
}

// The cubic phase theta(n) = phase0 + w0 n + alpha n^2 + beta n^3 meets phase1 + 2 pi M with the
// frequency f1 at n = N, M chosen for the smoothest track; it is advanced by its first, second and
// third differences.
void spec_synth_cubic_phase_f (float* out, int N, float f0, float f1, float a0, float a1, float phase0, float phase1)
{
    if (N <= 0)
        return;

    const float perSample = 1.0f / (float) N;
    const float g = (f0 + f1) * piFloat * (float) N + (phase0 - phase1);
    const float M = std::floor (g / twoPiFloat + 0.5f);
    const float o = (M * twoPiFloat - g) * perSample * perSample;
    const float alphaF = (f1 - f0) * piFloat * perSample + 3.0f * o;
    const float betaF = -2.0f * o * perSample;

    const double w0 = twoPi * (double) f0, alpha = alphaF, beta = betaF;
    Phasor theta = phasorOf (phase0);
    Phasor d1 = phasorOf (w0 + alpha + beta);
    Phasor d2 = phasorOf (2.0 * alpha + 6.0 * beta);
    const Phasor d3 = phasorOf (6.0 * beta);

    const double step = (double) ((a1 - a0) * perSample);
    double A = a0;
    for (int n = 0; n < N; ++n)
    {
        out[n] += (float) (A * theta.c);
        A += step;
        theta.rotate (d1);
        d1.rotate (d2);
        d2.rotate (d3);
    }
}

float spec_synth_linear_freq_f (float* out, int N, float f0, float f1, float a0, float a1, float phase0)
{
    const int length = std::max (N, 0);
    const float w0 = twoPiFloat * f0;
    const float delta = length > 0 ? twoPiFloat * (f1 - f0) / (float) length : 0.0f;

    Phasor theta = phasorOf (phase0);
    Phasor increment = phasorOf ((double) w0 + 0.5 * (double) delta);
    const Phasor sweep = phasorOf ((double) delta);
    const double step = length > 0 ? (double) ((a1 - a0) / (float) length) : 0.0;
    double A = a0;
    for (int n = 0; n < length; ++n)
    {
        out[n] += (float) (A * theta.c);
        A += step;
        theta.rotate (increment);
        increment.rotate (sweep);
    }

    const float E = (f0 + f1) * 0.5f * (float) length + (phase0 / twoPiFloat + 0.5f);
    return (E - (std::floor (E) + 0.5f)) * twoPiFloat;
}
