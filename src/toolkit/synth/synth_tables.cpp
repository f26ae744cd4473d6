#include "toolkit/math/math_constants.h"
#include "toolkit/synth/synth_common.h"
#include "toolkit/synth/synth_shared_table.h"
#include "toolkit/vector/vector.h"

#include <cmath>
#include <memory>
#include <new>
#include <vector>

// The recipes of the shared tables. Each builder returns storage from operator new, which the
// last release gives back with operator delete; scratch space is freed on every path, including
// an allocation failure.

namespace
{
constexpr float sincKernelScale = 7.602131f;
constexpr double sincShapeBeta = 0.7;
constexpr float sincShapeDepth = -0.9f;
constexpr double sincWindowBeta = 9.0;
constexpr double sincZeroCrossings = 3.8125;

constexpr float noiseTableScale = 3e-15f;

constexpr float cosineAmplitude = 16383.0f;
constexpr int cosineHalfCycle = 16384;

constexpr int blepDegree = 7;
const float blepPolynomial[blepDegree + 1] = {
    0.99986f,
    -2.97566f,
    -0.2393f,
    7.83529f,
    -3.25094f,
    -11.51283f,
    13.50376f,
    -4.36023f,
};

template <typename T>
T* allocateTable (int count)
{
    return static_cast<T*> (::operator new (sizeof (T) * (size_t) count));
}
} // namespace

namespace synth
{
void pinkFilter (float* x, int n, float& s1, float& s2, float& s3)
{
    for (int i = 0; i < n; ++i)
    {
        const float w = x[i] + 2.479309f * s1 - 1.9850127f * s2 + 0.5056004f * s3;
        x[i] = 0.57735f * w - 1.093526f * s1 + 0.553428f * s2 - 0.035872f * s3;
        s3 = s2;
        s2 = s1;
        s1 = w;
    }
}

// The 10-tap interpolation kernel in 2048 phases: a Kaiser-windowed sinc, shaped by
// 1 - 0.9 Kaiser(0.7), laid out phase by phase so that one phase's taps are adjacent.
void* buildSincTable()
{
    std::vector<float> shape ((size_t) sincTableSize), kernel ((size_t) sincTableSize);
    float* t = shape.data();
    float* w = kernel.data();

    vec_fill_f (t, 1.0f, sincTableSize);
    win_kaiser_f (w, sincTableSize, sincShapeBeta);
    vec_mac_f (t, w, sincShapeDepth, sincTableSize);

    win_kaiser_f (w, sincTableSize, sincWindowBeta);
    vec_mul_f (w, t, sincTableSize);

    win_sinc_f (t, sincTableSize, sincZeroCrossings);
    vec_mul_f (w, t, sincTableSize);
    vec_scale_f (w, sincKernelScale, sincTableSize);

    for (int k = 0; k < sincTaps; ++k)
        vec_reverse_f (w + k * sincPhases, sincPhases);

    float* table = allocateTable<float> (sincTableSize);
    for (int k = 0; k < sincTaps; ++k)
        vec_scatter_f (table, w + k * sincPhases, sincPhases, sincTaps, k);
    return table;
}

// Pink noise about 3e-15 in size: added to a recursion's input it keeps the states out of
// denormal numbers. Each build draws fresh values from the shared uniform generator.
void* buildNoiseTable()
{
    float* table = allocateTable<float> (noiseTableSize);
    vec_noise_uniform_f (table, noiseTableSize);
    float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f;
    pinkFilter (table, noiseTableSize, s1, s2, s3);
    vec_scale_f (table, noiseTableScale, noiseTableSize);
    return table;
}

// Half a cosine cycle in 16-bit steps: entry i = 16383 cos(pi i / 16384), truncated after adding
// 0.5 in float, so entry 16384 is -16382.
void* buildCosineTable()
{
    auto* table = allocateTable<int16_t> (cosineTableSize);
    const float step = (float) (tkmath::pi / cosineHalfCycle);
    for (int i = 0; i < cosineTableSize; ++i)
        table[i] = (int16_t) (cosineAmplitude * std::cos ((float) i * step) + 0.5f);
    return table;
}

// The step residual of the saw and pulse: 2^31 P(x) at the centres of 4096 bins over [0, 1],
// where x is the distance to the step in units of two increments.
void* buildBlepTable()
{
    float* table = allocateTable<float> (blepTableSize);
    constexpr float halfBin = 1.0f / 8192.0f;
    vec_ramp_f (table, blepTableSize, halfBin, 1.0f - halfBin);
    vec_polyval_f (table, blepTableSize, blepPolynomial, blepDegree);
    vec_scale_f (table, twoTo31, blepTableSize);
    return table;
}
} // namespace synth
