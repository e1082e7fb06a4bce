#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include <xmmintrin.h>

// The chain's arithmetic is defined with the desktop audio thread's
// flush-to-zero mode (FTZ and DAZ, engine/FlushToZero.h): a result below the
// smallest normal number is a zero of its sign, and so is such an operand.
// WebAssembly has no such mode and keeps subnormals: there the operations
// that can produce them flush their results in software (Flush::result(),
// the StereoPair operations, the float conversions below), so that the
// browser gives the desktop's samples bit for bit. Elsewhere none of this is
// compiled. (HALVERN_NO_FLUSH_EMULATION leaves it out of a WebAssembly build,
// for the exactness test's report only.)
#if defined(__EMSCRIPTEN__) && ! defined(HALVERN_NO_FLUSH_EMULATION)
    #define HALVERN_FLUSH_IN_SOFTWARE 1
#else
    #define HALVERN_FLUSH_IN_SOFTWARE 0
#endif

namespace Flush
{
// A subnormal literal just below the smallest normal double. Every filter,
// smoother and follower sets a newly computed value below it to exactly 0, so
// decaying tails never run on subnormal arithmetic.
inline constexpr double threshold = 2.22507e-308;

#if HALVERN_FLUSH_IN_SOFTWARE
// The smallest normal double and float.
inline constexpr double smallestNormal = 0x1p-1022;
inline constexpr float smallestNormalFloat = 0x1p-126f;
// Below this a double converted to float is tiny after rounding: FTZ makes
// it a zero.
inline constexpr double tinyAsFloat = 0x1.ffffffp-127;

// An operation's result as FTZ gives it: below the smallest normal number, a
// zero of its sign.
inline double result (double value) noexcept
{
    return std::abs (value) < smallestNormal ? std::copysign (0.0, value) : value;
}

// The flush rule, on a result not yet flushed: what FTZ gives.
inline double tiny (double value) noexcept
{
    return result (value);
}

// A float input as DAZ reads it, and a double rounded to float as FTZ
// writes it.
inline double fromFloat (float value) noexcept
{
    return std::abs (value) < smallestNormalFloat ? std::copysign (0.0, (double) value) : (double) value;
}
inline float toFloat (double value) noexcept
{
    return std::abs (value) < tinyAsFloat ? std::copysign (0.0f, (float) value) : (float) value;
}
#else
inline double result (double value) noexcept
{
    return value;
}

inline double tiny (double value) noexcept
{
    const double magnitude = std::abs (value);
    return (magnitude > 0.0 && magnitude < threshold) ? 0.0 : value;
}

inline double fromFloat (float value) noexcept
{
    return static_cast<double> (value);
}
inline float toFloat (double value) noexcept
{
    return static_cast<float> (value);
}
#endif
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
