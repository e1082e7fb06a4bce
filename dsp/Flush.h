#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include <xmmintrin.h>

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
// True for +0 only: every bit clear (-0 and everything else are not).
inline bool isPositiveZero (double value) noexcept
{
    std::uint64_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits == 0;
}

// True when test (value) holds for every one of `count` values. Eight values
// at a time, so that a block of sound (rarely what the test looks for, such
// as silence, for long) is told after its first few values.
template <typename Test>
bool allOf (const double* values, int count, Test&& test) noexcept
{
    const auto allIn = [values, &test] (int from, int to)
    {
        bool all = true;
        for (int i = from; i < to; ++i)
            all &= test (values[i]);
        return all;
    };
    int i = 0;
    for (; i + 8 <= count; i += 8)
        if (! allIn (i, i + 8))
            return false;
    return allIn (i, count);
}

// True when every one of `count` values is +0.
inline bool allPositiveZero (const double* values, int count) noexcept
{
    return allOf (values, count, isPositiveZero);
}

// True while the processor flushes subnormal results and operands to zero
// (FTZ and DAZ, as the audio callback sets them). Then no value can lie
// between 0 and the threshold, the rule above never applies, and a block
// path may leave it out without changing a single result.
inline bool byHardware() noexcept
{
    constexpr unsigned int ftzAndDaz = 0x8040;
    return (_mm_getcsr() & ftzAndDaz) == ftzAndDaz;
}
} // namespace Flush
