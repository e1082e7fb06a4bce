#pragma once

#include "CorrectlyRoundedConstants.h"
#include "CorrectlyRoundedLevels.h"
#include "NearestDouble.h"
#include "WideFixed.h"

#include <cstdint>
#include <type_traits>

// The building blocks shared by the correctly rounded functions: exp, sin
// and cos of reduced arguments (a table entry times a short Taylor series),
// sinh's series, and Ziv's strategy of trying ever higher precisions until
// the rounding is decided.
namespace CorrectlyRounded::detail
{
// Error bound of each function below, in ulps, on top of the argument's own
// error (each function's derivative there stays below 1.5, which the callers
// take into account). Horner's scheme adds at most 1.5 ulps per step (one
// truncated product, one rounded coefficient) plus |y| times the previous
// error: below 80 ulps for sinh (|y| <= 1, at most 49 steps), below 10 for
// the others (|y| <= 1/128); the table entry and the final products add
// less than 4. The series are cut where the first term left out lies below
// 2^-(fractionBits + 4): 1024 leaves a wide margin.
inline constexpr std::uint64_t seriesErrorUlps = 1024;

// The series' lengths (the first power left out) at 128, 256 and 512 bits.
template <int N>
inline constexpr int expTerms = N == 3   ? 14
                                : N == 5 ? 26
                                         : 47; // |r| <= 1/128
template <int N>
inline constexpr int trigTerms = N == 3   ? 16
                                 : N == 5 ? 28
                                          : 51; // |r| <= 1/64
template <int N>
inline constexpr int sinhTerms = N == 3   ? 35
                                 : N == 5 ? 58
                                          : 99; // |r| <= 1

// The sum over m = 0 ... count - 1 of y^m / (first + step m)!, by Horner.
template <int N>
WideFixed<N> factorialSeries (const WideFixed<N>& y, int first, int step, int count) noexcept
{
    WideFixed<N> p = fromConstant<N> (Constants::inverseFactorial[first + step * (count - 1)]);
    for (int m = count - 2; m >= 0; --m)
        p = add (multiply (p, y), fromConstant<N> (Constants::inverseFactorial[first + step * m]));
    return p;
}

// e^r for |r| <= 0.36: e^(j/64) from the table times the series of
// e^(r - j/64), j = round (64 r).
template <int N>
WideFixed<N> expReduced (const WideFixed<N>& r) noexcept
{
    const std::int64_t j = floorScaled (add (r, fromScaledInt<N> (1, 7)), 6);
    const WideFixed<N> t = sub (r, fromScaledInt<N> (j, 6));
    const auto& entry = Constants::expTable[j - Constants::expTableLowest];
    return multiply (fromConstant<N> (entry), factorialSeries (t, 0, 1, expTerms<N>));
}

// sin r and cos r for |r| <= 0.8: sin (j/32) and cos (j/32) from the tables
// and the series of t = r - j/32, j = round (32 r), by the addition
// theorems. For j = 0 the table gives 0 and 1 exactly, so a small sin r
// keeps its relative precision.
template <int N>
void sinCosReduced (const WideFixed<N>& r, WideFixed<N>& sinR, WideFixed<N>& cosR) noexcept
{
    const std::int64_t j = floorScaled (add (r, fromScaledInt<N> (1, 6)), 5);
    const WideFixed<N> t = sub (r, fromScaledInt<N> (j, 5));
    const WideFixed<N> y = negate (multiply (t, t));
    const WideFixed<N> sinT = multiply (t, factorialSeries (y, 1, 2, trigTerms<N> / 2));
    const WideFixed<N> cosT = factorialSeries (y, 0, 2, (trigTerms<N> + 1) / 2);

    const int index = (int) (j < 0 ? -j : j);
    const WideFixed<N> s = fromConstant<N> (Constants::sinTable[index]);
    const WideFixed<N> sinA = j < 0 ? negate (s) : s;
    const WideFixed<N> cosA = fromConstant<N> (Constants::cosTable[index]);
    sinR = add (multiply (sinA, cosT), multiply (cosA, sinT));
    cosR = sub (multiply (cosA, cosT), multiply (sinA, sinT));
}

// sinh r for 0 <= r <= 1, the first term r exact.
template <int N>
WideFixed<N> sinhSeries (const WideFixed<N>& r) noexcept
{
    return multiply (r, factorialSeries (multiply (r, r), 1, 2, sinhTerms<N> / 2));
}

// The precisions tried in turn: 128, 256 and 512 fraction bits.
template <int Bits>
using Precision = std::integral_constant<int, Bits / 64 + 1>;

// Ziv's strategy: `attempt (Precision, out)` computes an approximation at
// that precision with a proven error bound, sets `out` to its rounding and
// returns whether the bound decides it. The first precision decides all but
// about one argument in 2^60; the second all but about one in 2^190; the
// third is taken as it is (a double argument whose value lies within 2^-400
// relative of a rounding boundary is not known for these functions: the
// hardest cases of double precision need about 2^-120). `firstLevel` (the
// functions' own calls give FirstLevel::fast) lets the tests run the slower
// precisions, which the coefficients' arguments never need, on any argument.
// (FirstLevel::doubleDouble's own attempt runs before, in each function.)
template <typename Attempt>
double zivRound (Attempt&& attempt, FirstLevel firstLevel) noexcept
{
    double out = 0.0;
    if (firstLevel <= FirstLevel::fast && attempt (Precision<128>{}, out))
        return out;
    if (firstLevel != FirstLevel::slowest && attempt (Precision<256>{}, out))
        return out;
    attempt (Precision<512>{}, out);
    return out;
}
} // namespace CorrectlyRounded::detail
