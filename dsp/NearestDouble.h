#pragma once

#include "WideFixed.h"

#include <cstdint>
#include <cstring>

// The rounding step of the correctly rounded functions: a WideFixed value
// times a power of 2 to the nearest double (ties to even), subnormal results
// and overflow to infinity included, and the test whether an approximation
// with a known error bound decides that rounding.
namespace CorrectlyRounded::detail
{
// kept * 2^lsb, which the caller has made representable (kept <= 2^53 and,
// below 2^52, lsb == -1074), or infinity past the largest double.
inline double composeDouble (std::uint64_t kept, int lsb) noexcept
{
    if (kept == 0)
        return 0.0;
    if (kept == (1ull << 53))
    {
        kept >>= 1;
        ++lsb;
    }

    std::uint64_t bits;
    if (kept < (1ull << 52))
        bits = kept; // subnormal, lsb == -1074
    else
    {
        const int biased = lsb + 1075;
        bits = biased >= 2047 ? 0x7ffull << 52 : ((std::uint64_t) biased << 52) + (kept - (1ull << 52));
    }

    double r;
    std::memcpy (&r, &bits, sizeof r);
    return r;
}

// m * 2^scale (m >= 0, read as a WideFixed) to the nearest double.
template <int N>
double nearestDouble (const WideFixed<N>& m, int scale) noexcept
{
    const int top = m.topBit();
    if (top < 0)
        return 0.0;

    // m's bit i weighs 2^(i + unit).
    const int unit = scale - WideFixed<N>::fractionBits;
    const int exponent = top + unit;
    const int lsb = exponent - 52 > -1074 ? exponent - 52 : -1074;
    const int dropped = lsb - unit;

    if (dropped <= 0)
        return composeDouble (m.bitsFrom (0, top + 1) << -dropped, lsb);

    std::uint64_t kept = top >= dropped ? m.bitsFrom (dropped, top - dropped + 1) : 0;
    const bool half = m.bit (dropped - 1);
    const bool sticky = m.anyBelow (dropped - 1);
    if (half && (sticky || (kept & 1u) != 0))
        ++kept;
    return composeDouble (kept, lsb);
}

// Sets `out` to the nearest double of m * 2^scale, m >= 0, and returns true
// when every value within errorUlps of m rounds to that same double: the
// approximation m of a value known to lie within errorUlps then gives that
// value's correct rounding. The sign is applied to `out`.
template <int N>
bool roundIfDecided (const WideFixed<N>& m, std::uint64_t errorUlps, int scale, bool negative, double& out) noexcept
{
    out = nearestDouble (m, scale);
    if (negative)
        out = -out;

    const WideFixed<N> e = fromUlps<N> (errorUlps);
    const WideFixed<N> low = sub (m, e);
    if (low.isNegative())
        return false;
    const double a = nearestDouble (low, scale);
    const double b = nearestDouble (add (m, e), scale);
    return std::memcmp (&a, &b, sizeof a) == 0;
}
} // namespace CorrectlyRounded::detail
