#pragma once

#include <cmath>

namespace Flush
{
// A subnormal literal just below the smallest normal double. Every filter,
// smoother and follower sets a newly computed value below it to exactly 0, so
// decaying tails never run on subnormal arithmetic.
inline constexpr double threshold = 2.22507e-308;

inline double tiny (double value) noexcept
{
    const double magnitude = std::abs (value);
    return (magnitude > 0.0 && magnitude < threshold) ? 0.0 : value;
}
} // namespace Flush
