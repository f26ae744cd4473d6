#include "toolkit/vector/vec_noise_state.h"
#include "toolkit/vector/vector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

// The generators' states are process-wide and start at 1 when the library is loaded. CTest runs
// every test in a process of its own, so each test sees the state as loaded; run together in one
// process, the tests that need it skip.

namespace
{
constexpr uint32_t multiplier = 663608941u;

// The generator written out: the states after each step from a given state.
std::vector<uint32_t> states (uint32_t s, int count)
{
    std::vector<uint32_t> out;
    for (int i = 0; i < count; ++i)
        out.push_back (s *= multiplier);
    return out;
}

float uniformOf (uint32_t s)
{
    return std::bit_cast<float> ((s >> 9) | 0x40000000u) - 3.0f;
}

#define REQUIRE_FRESH_UNIFORM_STATE()      \
 if (tkvec::uniformGeneratorState() != 1u) \
  GTEST_SKIP() << "needs the uniform generator as loaded: run it through CTest (one process per test)";

#define REQUIRE_FRESH_GAUSSIAN_STATE()      \
 if (tkvec::gaussianGeneratorState() != 1u) \
  GTEST_SKIP() << "needs the Gaussian generator as loaded: run it through CTest (one process per test)";
} // namespace

TEST (VectorNoise, FirstUniformValuesAfterLoad)
{
    REQUIRE_FRESH_UNIFORM_STATE();

    std::vector<float> x (4);
    vec_noise_uniform_f (x.data(), 2);
    vec_noise_uniform_f (x.data() + 2, 2);
    EXPECT_EQ (x, (std::vector<float> { -0.69098306f, 0.96347737f, -0.29748774f, 0.6516645f }));

    // The same stretch continues whatever the block sizes.
    std::vector<float> more (1000);
    vec_noise_uniform_f (more.data(), 1000);
    const auto expected = states (1u, 1004);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (more[(size_t) i], uniformOf (expected[(size_t) i + 4])) << "value " << i;
    EXPECT_TRUE (std::all_of (more.begin(), more.end(), [] (float v) { return v >= -1.0f && v < 1.0f; }));
}

TEST (VectorNoise, GaussianSumsItsOwnStream)
{
    REQUIRE_FRESH_GAUSSIAN_STATE();
    REQUIRE_FRESH_UNIFORM_STATE();

    // Twelve terms: the plain sum of twelve uniforms times sqrt(3/12) = 0.5.
    std::vector<float> x (3);
    vec_noise_gauss_f (x.data(), 3, 12);
    const auto s = states (1u, 36 + 255 * 2);
    for (int i = 0; i < 3; ++i)
    {
        int64_t sum = 0;
        double uniformSum = 0;
        for (int t = 0; t < 12; ++t)
        {
            sum += (int64_t) (s[(size_t) (12 * i + t)] >> 9);
            uniformSum += uniformOf (s[(size_t) (12 * i + t)]); // each term is (s >> 9 - 2^22) 2^-22
        }
        EXPECT_EQ (x[(size_t) i], (float) (sum - 12 * (int64_t) (1 << 22)) * (0.5f * 2.3841858e-07f)) << "value " << i;
        EXPECT_NEAR (x[(size_t) i], 0.5 * uniformSum, 1e-6) << "value " << i;
    }

    // More than 255 terms count as 255.
    std::vector<float> capped (2), reference (2);
    vec_noise_gauss_f (capped.data(), 2, 1000);
    int64_t sums[2] = { 0, 0 };
    for (int i = 0; i < 2; ++i)
        for (int t = 0; t < 255; ++t)
            sums[i] += (int64_t) (s[(size_t) (36 + 255 * i + t)] >> 9);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ (capped[(size_t) i], (float) (sums[i] - 255 * (int64_t) (1 << 22)) * (std::sqrt (3.0f / 255.0f) * 2.3841858e-07f));

    // No terms: NaN throughout and the state unchanged; the uniform stream was never touched.
    const uint32_t before = tkvec::gaussianGeneratorState();
    std::vector<float> none (4, 0.0f);
    vec_noise_gauss_f (none.data(), 4, 0);
    EXPECT_TRUE (std::all_of (none.begin(), none.end(), [] (float v) { return std::isnan (v); }));
    EXPECT_EQ (tkvec::gaussianGeneratorState(), before);
    EXPECT_EQ (tkvec::uniformGeneratorState(), 1u);
}

TEST (VectorNoise, GaussianStatistics)
{
    std::vector<float> x (200000);
    vec_noise_gauss_f (x.data(), (int) x.size(), 12);
    double mean = 0, square = 0;
    for (float v : x)
    {
        mean += v;
        square += (double) v * v;
    }
    mean /= (double) x.size();
    EXPECT_NEAR (mean, 0.0, 0.01);
    EXPECT_NEAR (square / (double) x.size() - mean * mean, 1.0, 0.02);
}

TEST (VectorNoise, ExponentialAndCauchyTransformTheUniformStream)
{
    const uint32_t start = tkvec::uniformGeneratorState();
    std::vector<float> exponential (5000), cauchy (5000);
    vec_noise_exponential_f (exponential.data(), 5000);
    vec_noise_cauchy_f (cauchy.data(), 5000);
    const auto s = states (start, 10000);

    for (int i = 0; i < 5000; ++i)
    {
        const float u = uniformOf (s[(size_t) i]) * 0.5f + 0.5f;
        ASSERT_TRUE (exponential[(size_t) i] >= 0.0f && std::isfinite (exponential[(size_t) i])) << "value " << i;
        EXPECT_NEAR (exponential[(size_t) i], u == 0.0f ? 88.029694f : -std::log (u), 1e-6f) << "value " << i;

        // tan(pi u/2), beyond |u| = 0.5 through its reflection about 1 + 2^-23 (which keeps u = -1
        // finite and shifts the values near |u| = 1 slightly).
        const float v = uniformOf (s[(size_t) (5000 + i)]);
        const float reflected = (v > 0.0f ? 1.0000001f : -1.0000001f) - v;
        const double exact = std::fabs (v) <= 0.5f ? std::tan (M_PI * v / 2) : 1.0 / std::tan (M_PI * (double) reflected / 2);
        ASSERT_TRUE (std::isfinite (cauchy[(size_t) i]));
        EXPECT_NEAR (cauchy[(size_t) i], exact, 1.5e-4 * std::fabs (exact) + 1e-6) << "u = " << v;
    }
}

// Blocks drawn on several threads at once are disjoint, contiguous stretches of the one sequence.
TEST (VectorNoise, ConcurrentBlocksAreContiguousStretches)
{
    constexpr int threads = 4, blocks = 500, blockSize = 16;
    const uint32_t start = tkvec::uniformGeneratorState();
    std::vector<std::vector<float>> drawn (threads, std::vector<float> ((size_t) (blocks * blockSize)));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back ([&drawn, t] {
            for (int b = 0; b < blocks; ++b)
                vec_noise_uniform_f (drawn[(size_t) t].data() + b * blockSize, blockSize);
        });
    for (auto& w : workers)
        w.join();

    const auto s = states (start, threads * blocks * blockSize);
    std::vector<float> sequence;
    for (auto state : s)
        sequence.push_back (uniformOf (state));

    // Every block starts at a block boundary of the sequence and follows it; each stretch is used once.
    std::vector<bool> used ((size_t) (threads * blocks), false);
    for (const auto& values : drawn)
    {
        for (int b = 0; b < blocks; ++b)
        {
            const float* block = values.data() + b * blockSize;
            int match = -1;
            for (int k = 0; k < threads * blocks && match < 0; ++k)
                if (! used[(size_t) k] && std::equal (block, block + blockSize, sequence.begin() + k * blockSize))
                    match = k;
            ASSERT_GE (match, 0);
            used[(size_t) match] = true;
        }
    }
}

TEST (VectorNoise, FastLogarithm)
{
    std::vector<float> x { 1, 2, 0, -2, std::numeric_limits<float>::infinity() };
    vec_fast_log_f (x.data(), 5);
    EXPECT_EQ (x[0], 0.0f);
    EXPECT_NEAR (x[1], 0.6931472f, 1e-7f);
    EXPECT_EQ (x[2], -88.029694f);
    EXPECT_NEAR (x[3], 0.6931472f, 1e-7f);
    EXPECT_EQ (x[4], 88.72284f);

    // About 4e-7 absolute over the mantissa, plus the float rounding of larger results.
    for (float v = 1e-6f; v < 1e6f; v *= 1.0137f)
    {
        float y = v;
        vec_fast_log_f (&y, 1);
        const double exact = std::log ((double) v);
        ASSERT_NEAR (y, exact, 4e-7 + 1.2e-7 * std::fabs (exact)) << "v = " << v;
    }
}
