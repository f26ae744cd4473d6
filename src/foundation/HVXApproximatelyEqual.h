#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

namespace hvx
{
// The system's one rule for "approximately equal": two finite numbers are equal when their
// difference is at most the smallest normal number of their type, or at most the larger of their
// magnitudes times the type's epsilon; when either is not finite they are compared exactly.
// JUCE 7's approximatelyEqual differs (it uses the signed maximum, so negatives only get the
// absolute test), hence our own.
template <typename T>
constexpr bool approximatelyEqual (T a, T b) noexcept
{
    static_assert (std::is_floating_point_v<T>);

    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const auto difference = std::abs (a - b);

    return difference <= std::numeric_limits<T>::min()
           || difference <= std::numeric_limits<T>::epsilon() * std::max (std::abs (a), std::abs (b));
}
} // namespace hvx
