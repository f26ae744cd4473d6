#include "toolkit/math/math.h"
#include "toolkit/math/math_constants.h"
#include "toolkit/spectral/spectral.h"
#include "toolkit/vector/vector.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

// Reassignment: with the derivative window scaled by -1/(2 pi N) per sample of the span, the
// imaginary part of Xd/X is the distance of a bin's energy from the bin centre in cycles per
// sample, and the real part of Xt/X (time-ramp window) is its time offset in frame lengths.

namespace
{
using tkmath::twoPiFloat;
constexpr float gateRelative = 9.9999997e-07f;
constexpr float gateFloor = 2.168404344971009e-19f; // 2^-62

// The correction fit looks at the window through 17 of its samples inside a 1024-point transform:
// there one bin of the N-point window spans 64 bins.
constexpr int fitSize = 1024;
constexpr int fitSamples = 17;
constexpr int fitStart = 504;
constexpr int binsPerWindowBin = 64;
constexpr int fitPoints = 2 * binsPerWindowBin + 1;
constexpr int fitDegree = 8;

ComplexFloat* pairs (float* x)
{
    return reinterpret_cast<ComplexFloat*> (x);
}

// Windowed packed spectrum with the Nyquist element cleared, so the first N/2 pairs are bins
// 0 .. N/2 - 1 with bin 0 = (DC, 0).
void windowedSpectrum (float* x, const float* window, int N)
{
    vec_mul_f (x, window, N);
    vec_rfft_f (x, N);
    x[1] = 0.0f;
}

// The ratio of the main-lobe peak to the response at -1 .. +1 bin, fitted by an even polynomial.
SpecPeakCorrection fitCorrection (const float* window, int N)
{
    std::vector<float> buffer ((size_t) fitSize, 0.0f);
    vec_gather_f (buffer.data() + fitStart, window, fitSamples, N / 16, 0);
    vec_rfft_f (buffer.data(), fitSize);
    buffer[1] = 0.0f;
    cvec_abs_f (buffer.data(), pairs (buffer.data()), binsPerWindowBin + 1);

    std::vector<float> curve ((size_t) fitPoints);
    for (int j = 0; j < fitPoints; ++j)
        curve[(size_t) j] = buffer[(size_t) std::abs (j - binsPerWindowBin)];
    const float centre = buffer[0];
    for (auto& v : curve)
        v = centre / v;

    double p[fitDegree + 1];
    math_cheb_fit_d (p, fitDegree, curve.data(), fitPoints);
    math_cheb_to_poly_d (p, fitDegree);
    return { (float) (p[2] / p[0]), (float) (p[4] / p[0]), (float) (p[6] / p[0]), (float) (p[8] / p[0]) };
}

float power (const float* spectrum, int k)
{
    return spectrum[2 * k] * spectrum[2 * k] + spectrum[2 * k + 1] * spectrum[2 * k + 1];
}

// Distance of the sinusoid from the centre of bin k by the parabola through the log powers.
float parabolicOffset (const float* spectrum, int k)
{
    const float left = std::log (power (spectrum, k - 1) + FLT_MIN);
    const float centre = std::log (power (spectrum, k) + FLT_MIN);
    const float right = std::log (power (spectrum, k + 1) + FLT_MIN);
    return 0.25f * (right - left) / (centre - 0.5f * (left + right));
}

float correctedAmplitude (const SpecPeakCorrection& c, float delta, float binPower)
{
    const float d2 = delta * delta;
    return ((((c.c8 * d2 + c.c6) * d2 + c.c4) * d2 + c.c2) * d2 + 1.0f) * 2.0f * std::sqrt (binPower);
}

void findPeaks (float* ampOut, const float* spectrum, const float* freqOut, int N, const SpecPeakCorrection& c)
{
    const int H = N / 2;
    int k = 1;
    while (k < H - 1)
    {
        const float here = power (spectrum, k);
        const bool rises = here >= power (spectrum, k - 1) && here > power (spectrum, k + 1);
        float delta = 0.0f;
        bool isPeak = rises;
        if (freqOut != nullptr)
        {
            delta = (freqOut[k] - freqOut[H + k]) * (float) N;
            isPeak = std::fabs (delta) < 1.0f && rises;
        }
        else if (rises)
            delta = parabolicOffset (spectrum, k);

        if (isPeak)
        {
            ampOut[k] = correctedAmplitude (c, delta, here);
            ampOut[k + 1] = 0.0f;
            k += 2;
        }
        else
        {
            ampOut[k] = 0.0f;
            k += 1;
        }
    }
}
} // namespace

void spec_peak_prepare_f (float* window, float* derivWindow, float* timeWindow, SpecPeakCorrection* correction, int N)
{
    vec_scale_f (window, 1.0f / vec_sum_f (window, N), N + 1);

    vec_copy_f (derivWindow, window, N + 1);
    vec_derivative_f (derivWindow, N + 1);
    vec_scale_f (derivWindow, -1.0f / (twoPiFloat * (float) N), N);

    vec_ramp_f (timeWindow, N + 1, -0.5f, 0.5f);
    vec_mul_f (timeWindow, window, N);

    *correction = fitCorrection (window, N);
}

void spec_peak_analyze_f (float* frame, float* freqOut, float* ampOut, float* timeOut, int N, const float* window,
                          const float* derivWindow, const float* timeWindow, float* scratch,
                          SpecPeakCorrection correction)
{
    const int H = N / 2;
    if (freqOut != nullptr)
        vec_copy_f (freqOut, frame, N);
    if (timeOut != nullptr)
        vec_copy_f (timeOut, frame, N);

    windowedSpectrum (frame, window, N);

    if (freqOut != nullptr || timeOut != nullptr)
    {
        // The gate keeps 1/X finite on silent bins: their ratios come out as near-zero over the gate.
        ComplexFloat* reciprocal = pairs (scratch);
        cvec_copy_f (reciprocal, pairs (frame), H);
        const float gate = std::max (gateRelative * cvec_rms_f (reciprocal, H), gateFloor);
        cvec_gate_f (reciprocal, gate, gate, H);
        cvec_recip_f (reciprocal, H);
    }

    if (freqOut != nullptr)
    {
        windowedSpectrum (freqOut, derivWindow, N);
        cvec_mul_f (pairs (freqOut), pairs (scratch), H);
        cvec_imag_f (freqOut, pairs (freqOut), H);
        vec_ramp_f (freqOut + H, H, 0.0f, 0.5f - 1.0f / (float) N);
        vec_add_f (freqOut, freqOut + H, H);
    }

    if (timeOut != nullptr)
    {
        windowedSpectrum (timeOut, timeWindow, N);
        cvec_mul_f (pairs (timeOut), pairs (scratch), H);
        cvec_real_f (timeOut, pairs (timeOut), H);
    }

    if (ampOut == nullptr)
        return;
    ampOut[0] = frame[0];
    ampOut[H - 1] = 0.0f;
    if (H < 3)
        return;
    findPeaks (ampOut, frame, freqOut, N, correction);
}

void spec_matching_pursuit_f (float* coefOut, int* indexOut, int iterations, const float* dictionary, int atomCount,
                              float* residual, int atomLength)
{
    if (iterations <= 0)
        return;
    if (atomCount <= 0)
    {
        for (int i = 0; i < iterations; ++i)
        {
            indexOut[i] = -1;
            coefOut[i] = 0.0f;
        }
        return;
    }

    std::vector<float> projection ((size_t) atomCount);
    for (int i = 0; i < iterations; ++i)
    {
        for (int k = 0; k < atomCount; ++k)
            projection[(size_t) k] = vec_dot_f (dictionary + (size_t) k * (size_t) atomLength, residual, atomLength);
        const int best = vec_argfar_f (projection.data(), 0.0f, atomCount);
        const float c = projection[(size_t) best];
        indexOut[i] = best;
        coefOut[i] = c;
        vec_mac_f (residual, dictionary + (size_t) best * (size_t) atomLength, -c, atomLength);
    }
}
