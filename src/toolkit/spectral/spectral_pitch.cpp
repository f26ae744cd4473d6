#include "toolkit/math/math.h"
#include "toolkit/spectral/spectral.h"
#include "toolkit/vector/vector.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

// Pitch from the autocorrelation r and the difference function D = Ea + Eb - 2r, whose head and
// tail energies Ea and Eb make it the sum of squared differences between the frame and itself
// shifted. The refinement of a period at lag g reads the tables at g + 1, and g can reach l (no
// candidate below l), so the energy tables run two lags past the l lags that are searched.

namespace
{
constexpr int minimumFrame = 6;
constexpr int extraLags = 2;
constexpr float strongCorrelation = 0.25f; // R^2 > 0.25 W: normalised correlation above 0.5
constexpr float penaltyPerPeriod = 0.1f;
constexpr float penaltyReach = 0.5f;
constexpr float clearTrough = 0.1f;
constexpr float octaveOddShare = 1.1f;
constexpr float octaveEvenShare = 0.9f;
constexpr float harmonicLow = 0.95f, harmonicHigh = 1.05f;
constexpr int templateHarmonics = 12;
constexpr int firstFittingHarmonic = 6;

struct Tables
{
    std::vector<float> r, Ea, Eb;
    int l;

    float difference (int tau) const
    {
        return (Ea[(size_t) tau] + Eb[(size_t) tau]) - 2.0f * r[(size_t) tau];
    }
};

Tables tablesOf (const float* x, int n)
{
    Tables t;
    t.l = n / 2;
    int G = 1;
    while (G < 2 * n)
        G *= 2;
    t.r.assign ((size_t) G, 0.0f);
    std::copy (x, x + n, t.r.begin());
    vec_autocorr_fft_f (t.r.data(), n);

    float energy = 0.0f;
    for (int j = 0; j < n; ++j)
        energy += x[j] * x[j];
    float head = energy, tail = energy;
    const int lags = t.l + extraLags;
    t.Ea.resize ((size_t) lags);
    t.Eb.resize ((size_t) lags);
    for (int tau = 0; tau < lags; ++tau)
    {
        t.Ea[(size_t) tau] = head;
        t.Eb[(size_t) tau] = tail;
        head -= x[n - 1 - tau] * x[n - 1 - tau];
        tail -= x[tau] * x[tau];
    }
    return t;
}

// The vertex value of the parabola through three neighbours of a peak or a trough.
float vertexValue (float before, float centre, float after)
{
    const float d = (after - before) * 0.25f;
    return centre - d * d / ((before + after) * 0.5f - centre);
}

bool isCorrelationPeak (const std::vector<float>& r, int tau)
{
    return r[(size_t) tau] > 0.0f && r[(size_t) tau] > r[(size_t) tau - 1] && r[(size_t) tau] >= r[(size_t) tau + 1];
}

float peakValue (const std::vector<float>& r, int tau)
{
    return vertexValue (r[(size_t) tau - 1], r[(size_t) tau], r[(size_t) tau + 1]);
}

struct Best
{
    float q = 0.0f; // score numerator
    float w = 1.0f; // score denominator
    int g;
};

// Methods 0 and 1: the best normalised correlation over every peak from s on.
int correlationPeriod (const Tables& t, int s, bool product)
{
    Best best;
    best.g = s;
    int tau = s;
    while (tau < t.l)
    {
        if (! isCorrelationPeak (t.r, tau))
        {
            ++tau;
            continue;
        }
        const float R = peakValue (t.r, tau);
        const float ea = t.Ea[(size_t) tau], eb = t.Eb[(size_t) tau];
        const float W = product ? ea * eb : ea + eb;
        const float score = product ? R * R : R;
        if (score * best.w > best.q * W)
            best = { score, W, tau };
        tau += 2;
    }
    return best.g;
}

// Method 2: the first strong period, which later peaks within about five of its periods can
// still beat under a weight that falls by 0.1/g per peak.
int firstStrongPeriod (const Tables& t, int s)
{
    Best best;
    best.g = s;
    int tau = s;
    bool strong = false;
    while (tau < t.l && ! strong)
    {
        if (! isCorrelationPeak (t.r, tau))
        {
            ++tau;
            continue;
        }
        const float R = peakValue (t.r, tau);
        const float W = t.Ea[(size_t) tau] * t.Eb[(size_t) tau];
        if (R * R * best.w > best.q * W)
        {
            best = { R * R, W, tau };
            strong = R * R > strongCorrelation * W;
        }
        tau += 2;
    }
    if (! strong)
        return best.g;

    const float drop = penaltyPerPeriod / (float) best.g;
    const int start = best.g + 2;
    const int end = std::min (t.l, start + (int) (penaltyReach / drop));
    float weight = 1.0f;
    tau = start;
    while (tau < end)
    {
        if (! isCorrelationPeak (t.r, tau))
        {
            ++tau;
            continue;
        }
        weight -= drop;
        const float R = peakValue (t.r, tau) * weight;
        const float W = t.Ea[(size_t) tau] * t.Eb[(size_t) tau];
        if (R * R * best.w > best.q * W)
            best = { R * R, W, tau };
        tau += 2;
    }
    return best.g;
}

struct Trough
{
    int g;
    float b;
};

// Method 3: the cumulative-mean-normalised difference, weighted up towards long lags; once a
// trough falls below 0.1 only lags up to about 1.2 times it still compete.
Trough normalisedDifferencePeriod (const Tables& t, int s, std::vector<float>& weighted)
{
    // The weighted difference runs as far as the energy tables, for the refinement of a start lag
    // at the end of the range.
    const int l = t.l;
    weighted.assign ((size_t) l + extraLags, 0.0f);
    std::vector<float> normalised ((size_t) l, 1.0f);
    const float dt = 1.0f / (float) l;
    float time = 0.0f, running = 0.0f;
    for (int tau = 1; tau < l + extraLags; ++tau)
    {
        time += dt;
        const float v = ((0.4624f * time - 0.0152f) * time + 0.5528f) * time + 1.0f;
        weighted[(size_t) tau] = t.difference (tau) * v;
        running += weighted[(size_t) tau];
        if (tau < l)
            normalised[(size_t) tau] = weighted[(size_t) tau] * (float) tau / running;
    }

    Trough best { s, 1.0f };
    int limit = l - 1, tau = s;
    const auto& N = normalised;
    while (tau < limit)
    {
        const bool trough = N[(size_t) tau - 1] > N[(size_t) tau] && N[(size_t) tau + 1] >= N[(size_t) tau];
        if (! trough)
        {
            ++tau;
            continue;
        }
        const float V = vertexValue (N[(size_t) tau - 1], N[(size_t) tau], N[(size_t) tau + 1]);
        if (V < best.b)
        {
            best = { tau, V };
            if (V < clearTrough)
                limit = std::min (limit, tau + 1 + tau / 5);
        }
        tau += 2;
    }
    return best;
}

int firstNegativeLag (const Tables& t)
{
    for (int tau = 1; tau < t.l; ++tau)
        if (t.r[(size_t) tau] < 0.0f)
            return tau;
    return t.l;
}

float clampedConfidence (float c)
{
    return c > 1.0f ? 1.0f : (c >= 0.0f ? c : 0.0f);
}

// lo .. hi of a harmonic search around a centre bin: 0.95 and 1.05 of it, rounded by truncation
// after adding 0.5. Values are limited before the conversion; the limits keep every comparison
// the search makes.
int searchLimit (float factor, float centre, int top)
{
    const float v = factor * centre + 0.5f;
    if (! (v >= -1.0f))
        return -1;
    if (v >= (float) top)
        return top;
    return (int) v;
}

int loudestBin (const float* mag, int lo, int hi)
{
    return lo + vec_argmax_f (mag + lo, hi - lo + 1);
}
} // namespace

SpecPitch spec_pitch_acf_f (const float* x, int n, int method)
{
    if (n < minimumFrame)
        return { 0.0f, 0.0f };

    const Tables t = tablesOf (x, n);
    const bool normalisedDifference = method < 0 || method > 2;
    const int s = method == 3 ? 1 : firstNegativeLag (t);

    if (normalisedDifference)
    {
        std::vector<float> weighted;
        const Trough best = normalisedDifferencePeriod (t, s, weighted);
        const int g = best.g;
        const float o = math_parabolic_peak_f (weighted[(size_t) g - 1], weighted[(size_t) g], weighted[(size_t) g + 1]).offset;
        return { 1.0f / ((float) g + o), clampedConfidence (1.0f - best.b) };
    }

    const int g = method == 2 ? firstStrongPeriod (t, s) : correlationPeriod (t, s, method == 1);
    const MathPeakEstimate vertex = math_parabolic_peak_f (t.difference (g - 1), t.difference (g), t.difference (g + 1));
    const float energy = t.Ea[(size_t) g] + t.Eb[(size_t) g];
    const float confidence = energy >= FLT_MIN ? 1.0f - vertex.value / energy : 0.0f;
    return { 1.0f / ((float) g + vertex.offset), clampedConfidence (confidence) };
}

int spec_harmonic_octave_f (const float* mag, int N, float f0)
{
    const int half = N / 2;
    int bin[templateHarmonics + 1] = {};
    float m[templateHarmonics + 1] = {};
    if (half < 1)
        return 0;

    const float base = (float) N * (f0 * 0.5f);
    float centre = 0.0f;
    for (int h = 1; h <= templateHarmonics; ++h)
    {
        centre += base;
        const int lo = searchLimit (harmonicLow, centre, N);
        const int hi = searchLimit (harmonicHigh, centre, N);
        if (lo < 1)
            continue;
        if (lo >= half)
        {
            for (int k = h; k <= templateHarmonics; ++k)
                bin[k] = half - 1;
            break;
        }
        bin[h] = loudestBin (mag, lo, std::min (hi, half - 1));
        m[h] = mag[bin[h]];
    }

    const float even = m[2] + m[4] + m[6] + m[8] + m[10] + m[12];
    if ((m[1] + even) + m[3] + m[5] > octaveOddShare * even)
        return bin[1];
    if ((m[4] + m[8]) + m[12] > octaveEvenShare * even)
        return bin[4];
    if (m[6] + m[12] > octaveEvenShare * even)
        return bin[6];
    return bin[2];
}

float spec_inharmonicity_f (int* binsOut, int H, const float* mag, const float* freq, int N, float f0)
{
    const int half = N / 2;
    float B = 0.0f, num = 0.0f, den = 0.0f, h = 0.0f;
    if (half < 1)
    {
        for (int i = 0; i < H; ++i)
            binsOut[i] = 0;
        return 0.0f;
    }
    for (int i = 0; i < H; ++i)
    {
        h += 1.0f;
        const float s = h * h - 1.0f;
        const float centre = (B * s + 1.0f) * ((float) N * f0 * h);
        const int lo = searchLimit (harmonicLow, centre, N);
        const int hi = searchLimit (harmonicHigh, centre, N);
        if (lo >= half)
        {
            for (int k = i; k < H; ++k)
                binsOut[k] = half - 1;
            break;
        }
        if (lo <= 0)
            binsOut[i] = 0;
        else
        {
            const int k = loudestBin (mag, lo, std::min (hi, half - 1));
            binsOut[i] = k;
            const float w = mag[k] * s;
            num = num + (freq[k] / h - f0) * w;
            den = den + w * f0 * s;
        }
        if (i + 1 >= firstFittingHarmonic && den >= FLT_MIN)
            B = num / den;
    }
    if (den >= FLT_MIN && B == 0.0f)
        B = num / den;
    return B;
}

// Crossings are interpolated linearly between the samples on either side; a sample of exactly 0
// never forms one.
float spec_zero_crossing_rate_f (const float* x, float* prev, int n)
{
    if (n <= 0)
        return 0.0f;

    float first;
    int start;
    if (*prev * x[0] < 0.0f)
    {
        first = x[0] / (*prev - x[0]);
        start = 1;
    }
    else
    {
        int i = 1;
        while (i < n && ! (x[i - 1] * x[i] < 0.0f))
            ++i;
        if (i >= n)
        {
            *prev = x[n - 1];
            return 0.0f;
        }
        first = (float) i + x[i] / (x[i - 1] - x[i]);
        start = i + 1;
    }

    int crossings = 0, last = 0;
    for (int j = start; j < n; ++j)
        if (x[j - 1] * x[j] < 0.0f)
        {
            ++crossings;
            last = j;
        }
    *prev = x[n - 1];
    if (crossings == 0)
        return 0.0f;
    return (float) crossings / (((float) last + x[last] / (x[last - 1] - x[last])) - first);
}
