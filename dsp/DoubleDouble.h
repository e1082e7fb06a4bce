#pragma once

#include "CorrectlyRoundedConstants.h"

#include <cstdint>

// Double-double arithmetic, the fast first attempt of the correctly rounded
// functions (CorrectlyRoundedFast.h): a value held as the unevaluated sum
// hi + lo of two doubles, |lo| <= ulp (hi) / 2, about 106 bits.
//
// The error-free transformations below are exact in IEEE binary64
// arithmetic with rounding to nearest, which every target has (SSE2 on
// x86-64, WebAssembly); they need each operation rounded on its own: the
// project compiles with -ffp-contract=off, so the compiler fuses no product
// and sum into one FMA, which would change the split products' results (the
// one fused multiply-add used, in twoProduct, is written out). All are
// always inlined, so that the FMA build of the functions
// (CorrectlyRoundedFast.h) has its own copy of each. Neither
// flush-to-zero nor denormals-are-zero changes them here: every value the
// functions form lies far above the smallest normal double (the callers keep
// their arguments and results in ranges where it does).
#define HALVERN_DD_INLINE inline __attribute__ ((always_inline))

namespace CorrectlyRounded::detail::DoubleDouble
{
struct Value
{
    double hi = 0.0, lo = 0.0;
};

// a + b exactly, for |a| >= |b| (or a == 0).
constexpr Value fastTwoSum (double a, double b) noexcept
{
    const double s = a + b;
    return { s, b - (s - a) };
}

// a + b exactly, any order (Knuth).
constexpr Value twoSum (double a, double b) noexcept
{
    const double s = a + b;
    const double bb = s - a;
    return { s, (a - (s - bb)) + (b - bb) };
}

// a * b exactly, for |a|, |b| < 2^995 and a product far above the
// subnormals: with a fused multiply-add where the processor has one (the
// product's rounding error is exactly a * b - p, one more rounding-free
// operation), or Dekker's product with Veltkamp's split into 26-bit halves.
// Both give the same exact pair; the fused one is 12 operations shorter.
// `Fused` is true only inside functions compiled for FMA
// (CorrectlyRoundedFast.h), where __builtin_fma is one instruction.
template <bool Fused>
HALVERN_DD_INLINE Value twoProduct (double a, double b) noexcept
{
    const double p = a * b;
    if constexpr (Fused)
        return { p, __builtin_fma (a, b, -p) };
    constexpr double splitter = 134217729.0; // 2^27 + 1
    const double ca = splitter * a, cb = splitter * b;
    const double ah = ca - (ca - a), bh = cb - (cb - b);
    const double al = a - ah, bl = b - bh;
    return { p, ((ah * bh - p) + ah * bl + al * bh) + al * bl };
}

// a * b, relative error below 2^-103 (the omitted a.lo * b.lo, 2^-106, and
// four roundings of the low terms, each below 2^-105 relative).
template <bool Fused>
HALVERN_DD_INLINE Value multiply (const Value& a, const Value& b) noexcept
{
    const Value p = twoProduct<Fused> (a.hi, b.hi);
    return fastTwoSum (p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

// a * b for a double b, relative error below 2^-104.
template <bool Fused>
HALVERN_DD_INLINE Value multiply (const Value& a, double b) noexcept
{
    const Value p = twoProduct<Fused> (a.hi, b);
    return fastTwoSum (p.hi, p.lo + a.lo * b);
}

// a + b for |a.hi| >= |b.hi|, error below 2^-104 (|a| + |b|) (the low
// parts' roundings; the high parts' sum is exact).
//
// Every sum the functions form has its larger term first (a series'
// coefficient plus a smaller remainder, a table entry's larger product
// first): |a.hi| >= |b.hi|, so the high parts' sum is Dekker's fast one.
HALVERN_DD_INLINE Value add (const Value& a, const Value& b) noexcept
{
    const Value s = fastTwoSum (a.hi, b.hi);
    return fastTwoSum (s.hi, s.lo + (a.lo + b.lo));
}

HALVERN_DD_INLINE Value add (double a, const Value& b) noexcept
{
    const Value s = fastTwoSum (a, b.hi);
    return fastTwoSum (s.hi, s.lo + b.lo);
}

constexpr Value negate (const Value& a) noexcept
{
    return { -a.hi, -a.lo };
}

// a * 2^e for a normal result, exactly.
constexpr double powerOfTwo (int e) noexcept
{
    double r = 1.0;
    for (; e > 0; --e)
        r *= 2.0;
    for (; e < 0; ++e)
        r *= 0.5;
    return r;
}

// The 640-bit constants of Constants as doubles, at compile time. Bit i of
// a constant is bit i of the 704-bit integer it is times 2^640, 0 the lowest.
constexpr int topBitOf (const Constants::Words& c) noexcept
{
    for (int i = 0; i < Constants::constantWords; ++i)
        if (c.w[i] != 0)
        {
            int b = 63;
            while (((c.w[i] >> b) & 1u) == 0)
                --b;
            return 64 * (Constants::constantWords - 1 - i) + b;
        }
    return -1;
}

// `count` (<= 64) bits of c from bit `top` down, as a double: exact for
// count <= 53, rounded to the nearest otherwise.
constexpr double bitsOf (const Constants::Words& c, int top, int count) noexcept
{
    std::uint64_t bits = 0;
    for (int i = top; i > top - count; --i)
    {
        const std::uint64_t bit = i < 0 ? 0 : (c.w[Constants::constantWords - 1 - i / 64] >> (i % 64)) & 1u;
        bits = (bits << 1) | bit;
    }
    return (double) bits * powerOfTwo (top - count + 1 - 640);
}

// A constant as a double-double: its top 53 bits exactly, the next 64
// rounded to a double, the pair normalised. The bits left out weigh below
// 2^-116 of the value, the second part's rounding below 2^-105: the pair
// lies within 2^-104.9 of the constant (relative).
constexpr Value fromWords (const Constants::Words& c) noexcept
{
    const int top = topBitOf (c);
    if (top < 0)
        return {};
    return fastTwoSum (bitsOf (c, top, 53), bitsOf (c, top - 53, 64));
}

// A constant as three parts (Cody and Waite) for an exact reduction: the
// first `firstBits` bits, so that its products with small integers are
// exact, the next 53 bits exactly, and the next 64 rounded. The parts add up
// to within 2^-(firstBits + 105) of the constant (relative): the third
// part's rounding, the bits after it weigh less.
struct ThreeParts
{
    double first, second, third;
};

constexpr ThreeParts splitWords (const Constants::Words& c, int firstBits) noexcept
{
    const int top = topBitOf (c);
    return { bitsOf (c, top, firstBits), bitsOf (c, top - firstBits, 53), bitsOf (c, top - firstBits - 53, 64) };
}
} // namespace CorrectlyRounded::detail::DoubleDouble
