#pragma once

#include "NearestDouble.h"
#include "WideFixed.h"

#include <cstdint>
#include <type_traits>

// The building blocks shared by the correctly rounded functions: Taylor
// series of exp, sin and cos on small reduced arguments, and Ziv's strategy
// of trying ever higher precisions until the rounding is decided.
namespace CorrectlyRounded::detail
{
// Error bound of each series below, in ulps, for the arguments named there,
// on top of the argument's own error (each function's derivative there stays
// below 1.5, which the callers take into account). Every term carries less
// than 4 ulps of truncation (two truncating operations, plus less than 0.8
// times the previous term's error), there are fewer than 110 terms at 512
// bits, and the terms left out once the computed one is 0 add less than
// 4 ulps: 1024 leaves a wide margin.
inline constexpr std::uint64_t seriesErrorUlps = 1024;

// e^r for |r| <= 0.36.
template <int N>
WideFixed<N> expSeries (const WideFixed<N>& r) noexcept
{
    WideFixed<N> sum = fromInt<N> (1), term = sum;
    for (std::uint32_t n = 1;; ++n)
    {
        term = divSmall (multiply (term, r), n);
        if (term.isZero())
            return sum;
        sum = add (sum, term);
    }
}

// sin r for |r| <= 1 (the first term r exact).
template <int N>
WideFixed<N> sinSeries (const WideFixed<N>& r) noexcept
{
    const WideFixed<N> r2 = multiply (r, r);
    WideFixed<N> sum = r, term = r;
    for (std::uint32_t n = 1;; ++n)
    {
        term = negate (divSmall (multiply (term, r2), (2 * n) * (2 * n + 1)));
        if (term.isZero())
            return sum;
        sum = add (sum, term);
    }
}

// cos r for |r| <= 1.
template <int N>
WideFixed<N> cosSeries (const WideFixed<N>& r) noexcept
{
    const WideFixed<N> r2 = multiply (r, r);
    WideFixed<N> sum = fromInt<N> (1), term = sum;
    for (std::uint32_t n = 1;; ++n)
    {
        term = negate (divSmall (multiply (term, r2), (2 * n - 1) * (2 * n)));
        if (term.isZero())
            return sum;
        sum = add (sum, term);
    }
}

// sinh r for 0 <= r <= 1 (all terms positive).
template <int N>
WideFixed<N> sinhSeries (const WideFixed<N>& r) noexcept
{
    const WideFixed<N> r2 = multiply (r, r);
    WideFixed<N> sum = r, term = r;
    for (std::uint32_t n = 1;; ++n)
    {
        term = divSmall (multiply (term, r2), (2 * n) * (2 * n + 1));
        if (term.isZero())
            return sum;
        sum = add (sum, term);
    }
}

// The precisions tried in turn: 128, 256 and 512 fraction bits.
template <int Bits>
using Precision = std::integral_constant<int, Bits / 32 + 1>;

// Ziv's strategy: `attempt (Precision, out)` computes an approximation at
// that precision with a proven error bound, sets `out` to its rounding and
// returns whether the bound decides it. The first precision decides all but
// about one argument in 2^60; the second all but about one in 2^190; the
// third is taken as it is (a double argument whose value lies within 2^-450
// relative of a rounding boundary is not known for these functions: the
// hardest cases of double precision need about 2^-120).
template <typename Attempt>
double zivRound (Attempt&& attempt) noexcept
{
    double out = 0.0;
    if (attempt (Precision<128>{}, out))
        return out;
    if (attempt (Precision<256>{}, out))
        return out;
    attempt (Precision<512>{}, out);
    return out;
}
} // namespace CorrectlyRounded::detail
