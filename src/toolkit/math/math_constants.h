#pragma once

#include <numbers>

// The circle constants every toolkit module computes with, once, in both precisions. The float
// forms are the doubles rounded to nearest, which is what each module's formulas were written
// against: a module that works in float takes the float form, never a double narrowed later.
namespace tkmath
{
inline constexpr double pi = std::numbers::pi;
inline constexpr double twoPi = 2.0 * pi;
inline constexpr double halfPi = pi / 2.0;
inline constexpr double quarterPi = pi / 4.0;

inline constexpr float piFloat = std::numbers::pi_v<float>;
inline constexpr float twoPiFloat = 2.0f * piFloat;
inline constexpr float halfPiFloat = piFloat / 2.0f;
// 1/sqrt (2): the equal-power gain and the orthonormal two-point transform's scale.
inline constexpr float sqrtHalfFloat = std::numbers::sqrt2_v<float> / 2.0f;

static_assert (pi == 3.141592653589793 && twoPi == 6.283185307179586);
static_assert (halfPi == 1.5707963267948966 && quarterPi == 0.7853981633974483);
static_assert (piFloat == 3.1415927f && twoPiFloat == 6.2831855f && halfPiFloat == 1.5707964f);
static_assert (sqrtHalfFloat == 0.70710677f);
} // namespace tkmath
