#pragma once

// A test signal that the toolkit's tests and benchmarks share.

#include <random>
#include <vector>

namespace toolkit_test
{
// Uniform single-precision values in [-amplitude, amplitude) from a fixed seed: the same signal on
// every run.
inline std::vector<float> noise (int count, unsigned seed, float amplitude = 1.0f)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-amplitude, amplitude);
    std::vector<float> values ((size_t) count);
    for (auto& v : values)
        v = distribution (generator);
    return values;
}
} // namespace toolkit_test
