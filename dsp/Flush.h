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

// True when every one of `count` values is +0. Eight values at a time, so
// that a block of sound (almost never +0 for long) is told from silence
// after its first few values.
inline bool allPositiveZero (const double* values, int count) noexcept
{
    const auto anyBits = [values] (int from, int to)
    {
        std::uint64_t any = 0;
        for (int i = from; i < to; ++i)
        {
            std::uint64_t bits;
            std::memcpy (&bits, values + i, sizeof bits);
            any |= bits;
        }
        return any;
    };
    int i = 0;
    for (; i + 8 <= count; i += 8)
        if (anyBits (i, i + 8) != 0)
            return false;
    return anyBits (i, count) == 0;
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
