#pragma once

// Read access to the process-wide anti-denormal generator states of the recursive block filters,
// for tests that must know whether they run in a fresh process. Internal to the vector library.

#include <cstdint>

namespace tkvec
{
uint32_t iir1NoiseState();
uint32_t iir1RampNoiseState();
uint32_t biquadNoiseState();
} // namespace tkvec
