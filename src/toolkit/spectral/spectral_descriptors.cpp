#include "toolkit/spectral/spectral.h"
#include "toolkit/math/math_constants.h"
#include "toolkit/vector/vector.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

// Frame descriptors over magnitude or power spectra. Logarithms go through a floor 1e-10 below the
// largest value, so silent bins stay finite; the silence tests compare against the smallest normal
// float.

namespace
{
constexpr float logFloor = 1.00000001e-10f;
using tkmath::piFloat;
constexpr float melBreak = 700.0f;
constexpr float melBinScale = 1400.0f; // 2 * melBreak: mel edges to bins of a half-spectrum
constexpr float fluxStart = 1e-15f;
constexpr float onsetSmoothing = 0.25f;
constexpr float onsetScale = 1.44f; // about 1/ln 2

bool isTransformLength (int n)
{
    return n >= 2 && (n & (n - 1)) == 0;
}

// Clamp into [floor * max, max] and take the fast logarithm.
void flooredLog (float* x, int n)
{
    const float m = x[vec_argmax_f (x, n)];
    vec_clamp_f (x, n, m, logFloor * m);
    vec_fast_log_f (x, n);
}

// Truncation of v + 0.5 into [0, limit]; the float is limited first, so no value (NaN included)
// reaches an out-of-range conversion.
int roundedIndex (float v, int limit)
{
    const float r = v + 0.5f;
    if (! (r >= 0.0f))
        return 0;
    if (r >= (float) limit)
        return limit;
    return (int) r;
}

// Bins lo .. hi of a half-spectrum for the frequencies a and b, within 1 .. bins - 1.
int flatnessLimit (float f, int bins)
{
    int i = roundedIndex (f * (float) (2 * bins), bins);
    if (i >= bins)
        i = bins - 1;
    if (i < 2)
        i = 1;
    return i;
}

std::vector<int> melEdges (int bins, int nBands, float sampleRate, float fHigh, float fLow)
{
    const float m0 = std::log (1.0f + fLow / melBreak);
    const float m1 = std::log (1.0f + fHigh / melBreak);
    const float step = (m1 - m0) / (float) (nBands + 1);
    const float scale = (float) bins * melBinScale / sampleRate;

    std::vector<int> edges ((size_t) nBands + 2);
    float m = m0;
    for (auto& edge : edges)
    {
        edge = roundedIndex ((std::exp (m) - 1.0f) * scale, bins);
        m += step;
    }
    return edges;
}

// Triangle weights r, 2r, .. 1 up to the centre bin and 1 - u, 1 - 2u, .. down to the top bin,
// which never reach 0.
float bandEnergy (const float* spectrum, int lo, int c, int hi)
{
    float sum = 0.0f, t = 0.0f;
    const float r = 1.0f / (float) (c - lo + 1);
    for (int bin = lo; bin <= c; ++bin)
    {
        t = t + r;
        sum += spectrum[bin] * t;
    }
    const float u = 1.0f / (float) (hi - c + 1);
    for (int bin = c + 1; bin <= hi; ++bin)
    {
        t = t - u;
        sum += spectrum[bin] * t;
    }
    return sum;
}

// Unnormalised DCT-II term sum_j e[j] cos((2j + 1) theta), the cosines by rotation through 2 theta.
float cosineTerm (const float* energy, int nBands, float theta)
{
    const float c1 = std::cos (theta), s1 = std::sin (theta);
    const float c2 = 2.0f * c1 * c1 - 1.0f, s2 = 2.0f * c1 * s1;
    float cr = c1, sr = s1, acc = 0.0f;
    int j = 0;
    for (; j + 1 < nBands; j += 2)
    {
        const float cn = cr * c2 - sr * s2, sn = sr * c2 + cr * s2;
        acc += energy[j] * cr + energy[j + 1] * cn;
        cr = cn * c2 - sn * s2;
        sr = sn * c2 + cn * s2;
    }
    if (j < nBands)
        acc += energy[j] * cr;
    return acc;
}
} // namespace

void spec_cepstrum_f (float* spectrum, int n)
{
    if (! isTransformLength (n))
        return;
    flooredLog (spectrum, n + 1);
    vec_idct1_f (spectrum, n);
}

void spec_cepstrum_inverse_f (float* cepstrum, int n)
{
    if (! isTransformLength (n))
        return;
    vec_dct1_f (cepstrum, n);
    vec_exp_f (cepstrum, n + 1);
}

void spec_mfcc_f (const float* spectrum, float* out, int bins, int nBands, int nCoeffs, float sampleRate, float fHigh,
                  float fLow)
{
    if (nCoeffs <= 0)
        return;
    if (nBands < 1 || bins < 0 || ! (sampleRate > 0.0f))
    {
        vec_fill_f (out, 0.0f, nCoeffs);
        return;
    }
    if (fLow > fHigh)
        std::swap (fLow, fHigh);

    const auto edges = melEdges (bins, nBands, sampleRate, fHigh, fLow);
    std::vector<float> energy ((size_t) nBands);
    for (int j = 1; j <= nBands; ++j)
        energy[(size_t) j - 1] = bandEnergy (spectrum, edges[(size_t) j - 1], edges[(size_t) j], edges[(size_t) j + 1]);
    flooredLog (energy.data(), nBands);

    out[0] = vec_sum_f (energy.data(), nBands);
    const float step = piFloat / (float) (2 * nBands);
    float theta = 0.0f;
    for (int i = 1; i < nCoeffs; ++i)
    {
        theta += step;
        out[i] = cosineTerm (energy.data(), nBands, theta);
    }
}

float spec_flatness_f (const float* spectrum, int bins, float fA, float fB)
{
    if (bins < 2)
        return 1.0f;

    const int lo = flatnessLimit (std::min (fA, fB), bins);
    const int hi = flatnessLimit (std::max (fA, fB), bins);
    const int count = hi - lo + 1;
    const float a = stat_mean_f (spectrum + lo, count);
    const float g = stat_geometric_mean_f (spectrum + lo, count);
    return a >= FLT_MIN ? g / a : 1.0f;
}

// Bin i covers i - 0.5 .. i + 0.5; the crossing is interpolated linearly inside it.
float spec_rolloff_f (const float* spectrum, int bins, float fraction)
{
    const float target = vec_sum_f (spectrum + 1, bins - 1) * fraction;
    if (! (target >= FLT_MIN))
        return 0.0f;

    float sum = 0.0f;
    for (int i = 1; i < bins; ++i)
    {
        sum += spectrum[i];
        if (target < sum)
            return ((target - sum) / spectrum[i] + (float) i + 0.5f) * 0.5f / (float) bins;
    }
    return 0.5f;
}

float spec_rolloff_top_f (const float* spectrum, int bins, float fraction)
{
    const float target = vec_sum_f (spectrum + 1, bins - 1) * fraction;
    if (! (target >= FLT_MIN))
        return 0.5f;

    float sum = 0.0f;
    for (int i = bins - 1; i >= 1; --i)
    {
        const float a = sum + spectrum[i];
        if (target < a)
            return ((a - target) / spectrum[i] + (float) i - 0.5f) * 0.5f / (float) bins;
        sum = a;
    }
    return 0.0f;
}

float spec_flux_f (const float* spectrum, float* state, int n)
{
    if (n <= 0)
        return 0.0f;

    const float b = vec_norm_f (spectrum + 1, n - 1);
    const float c = state[0] * b;
    state[0] = b;
    float result = 0.0f;
    if (c >= FLT_MIN)
        result = std::sqrt (std::fabs (1.0f - vec_dot_f (state + 1, spectrum + 1, n - 1) / c));
    vec_copy_f (state + 1, spectrum + 1, n - 1);
    return result;
}

float spec_flux_onset_f (const float* spectrum, float* state, int n)
{
    if (n <= 0)
        return 0.0f;

    float f = fluxStart;
    for (int i = 1; i < n; ++i)
        f += std::fabs (spectrum[i] - state[i]);
    state[0] = state[0] + (f - state[0]) * onsetSmoothing;
    vec_copy_f (state + 1, spectrum + 1, n - 1);

    const float d = onsetScale * std::log (f / state[0]);
    return d >= 0.0f ? d : 0.0f;
}
