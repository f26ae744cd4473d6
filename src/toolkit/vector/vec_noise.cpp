#include "toolkit/platform/toolkit_lock.h"
#include "toolkit/vector/vec_noise_state.h"
#include "toolkit/vector/vector.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <mutex>

// A multiplicative congruential generator, s <- s * 663608941 mod 2^32, with two process-wide
// states (uniform and Gaussian) that start at 1 and are never reseeded. Each state has its own
// lock, created on the first call of its generator and deleted by an exit handler registered at
// that moment; a generator holds its lock for a whole block, so concurrent callers receive
// disjoint stretches of one reproducible sequence.

namespace
{
constexpr uint32_t multiplier = 663608941u;
constexpr uint32_t floatTwoBits = 0x40000000u; // exponent of [2, 4)
constexpr int maxGaussTerms = 255;
constexpr int32_t halfRange = 1 << 22;     // the mean of s >> 9
constexpr float gridStep = 2.3841858e-07f; // 2^-22

struct Generator
{
    ToolkitLock lock;
    std::once_flag created;
    uint32_t state = 1;
};

Generator uniformGenerator;
Generator gaussianGenerator;

void deleteUniformLock() { toolkit_lock_delete (&uniformGenerator.lock); }
void deleteGaussianLock() { toolkit_lock_delete (&gaussianGenerator.lock); }

ToolkitLock* lockOf (Generator& generator, void (*exitHandler)())
{
    std::call_once (generator.created, [&generator, exitHandler] {
        toolkit_lock_create (&generator.lock);
        toolkit_at_exit (exitHandler);
    });
    return &generator.lock;
}

// The float whose bit pattern is (s >> 9) | 0x40000000, in [2, 4), minus 3.
float uniformValue (uint32_t s)
{
    return std::bit_cast<float> ((s >> 9) | floatTwoBits) - 3.0f;
}

// Natural logarithm from the exponent field and a polynomial in the mantissa fraction; the sign
// bit is ignored.
float fastLog (float v)
{
    constexpr float ln2 = 0.6931472f;
    constexpr float c0 = 0.010253873f, c1 = -0.053340998f, c2 = 0.13215718f, c3 = -0.22414733f;
    constexpr float c4 = 0.32761523f, c5 = -0.49936563f, c6 = 0.99997485f;
    constexpr float mantissaStep = 1.1920929e-07f; // 2^-23

    const auto bits = std::bit_cast<uint32_t> (v);
    const float m = (float) (bits & 0x7fffffu) * mantissaStep;
    const float e = (float) ((int) ((bits >> 23) & 0xffu) - 127);
    const float p = ((((((c0 * m + c1) * m + c2) * m + c3) * m + c4) * m + c5) * m + c6) * m;
    return e * ln2 + p;
}
} // namespace

uint32_t tkvec::uniformGeneratorState()
{
    ToolkitLockGuard guard (lockOf (uniformGenerator, deleteUniformLock));
    return uniformGenerator.state;
}

uint32_t tkvec::gaussianGeneratorState()
{
    ToolkitLockGuard guard (lockOf (gaussianGenerator, deleteGaussianLock));
    return gaussianGenerator.state;
}

void vec_noise_uniform_f (float* x, int n)
{
    ToolkitLockGuard guard (lockOf (uniformGenerator, deleteUniformLock));
    if (n <= 0)
        return;

    uint32_t s = uniformGenerator.state;
    for (int i = 0; i < n; ++i)
    {
        s *= multiplier;
        x[i] = uniformValue (s);
    }
    uniformGenerator.state = s;
}

// Each value is the sum of k uniform terms (s >> 9 - 2^22) * 2^-22, scaled to unit variance.
void vec_noise_gauss_f (float* x, int n, int terms)
{
    const int k = terms < maxGaussTerms ? terms : maxGaussTerms;
    const float scale = std::sqrt (3.0f / (float) k) * gridStep;

    ToolkitLockGuard guard (lockOf (gaussianGenerator, deleteGaussianLock));
    if (n <= 0)
        return;

    if (terms <= 0)
    {
        // No term to sum and a scale of infinity or NaN: NaN everywhere, the state unchanged.
        const float value = (float) (-(int64_t) k * halfRange) * scale;
        for (int i = 0; i < n; ++i)
            x[i] = value;
        return;
    }

    uint32_t s = gaussianGenerator.state;
    for (int i = 0; i < n; ++i)
    {
        uint32_t sum = 0;
        for (int t = 0; t < k; ++t)
        {
            s *= multiplier;
            sum += s >> 9;
        }
        x[i] = (float) ((int32_t) sum - k * halfRange) * scale;
    }
    gaussianGenerator.state = s;
}

void vec_noise_exponential_f (float* x, int n)
{
    vec_noise_uniform_f (x, n);
    for (int i = 0; i < n; ++i)
        x[i] = -fastLog (x[i] * 0.5f + 0.5f);
}

// tan(pi u/2) by a rational function; beyond |u| = 0.5 through the reflection
// tan(pi u/2) = 1/tan(pi (R - u)/2) about R = +-(1 + 2^-23), which keeps u = -1 finite.
void vec_noise_cauchy_f (float* x, int n)
{
    constexpr float a = 0.26903224f, b = -1.5839151f, c = -1.0083305f;
    constexpr float reflection = 1.0000001f;

    vec_noise_uniform_f (x, n);
    for (int i = 0; i < n; ++i)
    {
        const float u = x[i];
        if (std::fabs (u) <= 0.5f)
        {
            const float u2 = u * u;
            x[i] = (u2 * a + b) * u / (u2 + c);
        }
        else
        {
            const float r = (u > 0.0f ? reflection : -reflection) - u;
            const float r2 = r * r;
            x[i] = (r2 + c) / ((r2 * a + b) * r);
        }
    }
}

void vec_fast_log_f (float* x, int n)
{
    for (int i = 0; i < n; ++i)
        x[i] = fastLog (x[i]);
}
