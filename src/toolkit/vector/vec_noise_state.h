#pragma once

// Read access to the process-wide generator states of the noise sources, for tests that must know
// whether they run in a fresh process. Internal to the vector library.

#include <cstdint>

namespace tkvec
{
uint32_t uniformGeneratorState();
uint32_t gaussianGeneratorState();
} // namespace tkvec
