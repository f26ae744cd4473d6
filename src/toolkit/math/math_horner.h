#pragma once

// Horner's scheme over a fixed table row stored highest power first. Internal to the math library.

#include <cstddef>

namespace tkmath
{
template <size_t count>
double hornerHighestFirst (const double (&row)[count], double t)
{
    double y = row[0];
    for (size_t i = 1; i < count; ++i)
        y = y * t + row[i];
    return y;
}
} // namespace tkmath
