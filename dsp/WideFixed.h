#pragma once

#include "CorrectlyRoundedConstants.h"

#include <cstdint>
#include <cstring>

// Signed fixed-point numbers of N 64-bit words, the working precision of the
// correctly rounded functions (CorrectlyRounded.h). The value is the words
// read as one two's-complement integer (least significant word first) times
// 2^-fractionBits: one word of integer part and 64 (N - 1) bits of fraction.
// Integer arithmetic only, so every compiler and processor computes the same
// bits (the 64 x 64-bit product takes the compiler's 128-bit integers where
// it has them, four 32-bit products elsewhere: the same exact result).
//
// Errors are counted in ulps, units of the last place (2^-fractionBits).
// add, sub, negate, mulSmall and the conversions from integers and doubles
// are exact (the callers keep every value below 2^31); multiply truncates
// towards zero, an error below 1 ulp; fromConstant rounds, below 0.5 ulp.
// The small operations are inlined into the series loops, where they run
// one after another on a chain of dependent values.
#define HALVERN_WIDE_INLINE inline __attribute__ ((always_inline))

namespace CorrectlyRounded::detail
{
// hi * 2^64 + lo = a * b.
HALVERN_WIDE_INLINE void multiplyWords (std::uint64_t a, std::uint64_t b, std::uint64_t& hi, std::uint64_t& lo) noexcept
{
#if defined(__SIZEOF_INT128__)
    const unsigned __int128 p = (unsigned __int128) a * b;
    hi = (std::uint64_t) (p >> 64);
    lo = (std::uint64_t) p;
#else
    const std::uint64_t a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    lo = (middle << 32) | (p00 & 0xffffffffu);
    hi = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
#endif
}

template <int N>
struct WideFixed
{
    static_assert (N >= 2 && N <= Constants::constantWords - 1);
    static constexpr int fractionBits = 64 * (N - 1);

    std::uint64_t w[N] = {};

    bool isNegative() const noexcept { return (w[N - 1] >> 63) != 0; }

    bool bit (int index) const noexcept
    {
        return index >= 0 && index < 64 * N && ((w[index / 64] >> (index % 64)) & 1u) != 0;
    }

    // Index of the highest set bit, -1 for zero (for values >= 0).
    int topBit() const noexcept
    {
        for (int i = N - 1; i >= 0; --i)
            if (w[i] != 0)
                return 64 * i + 63 - __builtin_clzll (w[i]);
        return -1;
    }

    // True when any bit below `index` is set.
    bool anyBelow (int index) const noexcept
    {
        for (int i = 0; i < N && 64 * i < index; ++i)
        {
            const int count = index - 64 * i;
            const std::uint64_t mask = count >= 64 ? ~0ull : (1ull << count) - 1u;
            if ((w[i] & mask) != 0)
                return true;
        }
        return false;
    }

    // `count` (1 ... 64) bits from bit `index` (>= 0) up, as an integer.
    std::uint64_t bitsFrom (int index, int count) const noexcept
    {
        const int i = index / 64, s = index % 64;
        std::uint64_t r = i < N ? w[i] >> s : 0;
        if (s != 0 && i + 1 < N)
            r |= w[i + 1] << (64 - s);
        return count >= 64 ? r : r & ((1ull << count) - 1u);
    }
};

template <int N>
HALVERN_WIDE_INLINE WideFixed<N> add (const WideFixed<N>& a, const WideFixed<N>& b) noexcept
{
    WideFixed<N> r;
    std::uint64_t carry = 0;
    for (int i = 0; i < N; ++i)
    {
        const std::uint64_t s = a.w[i] + carry;
        const std::uint64_t carryIn = s < carry ? 1u : 0u;
        r.w[i] = s + b.w[i];
        carry = carryIn + (r.w[i] < s ? 1u : 0u);
    }
    return r;
}

template <int N>
HALVERN_WIDE_INLINE WideFixed<N> negate (const WideFixed<N>& a) noexcept
{
    WideFixed<N> r;
    std::uint64_t carry = 1;
    for (int i = 0; i < N; ++i)
    {
        r.w[i] = ~a.w[i] + carry;
        carry = (carry != 0 && r.w[i] == 0) ? 1u : 0u;
    }
    return r;
}

template <int N>
HALVERN_WIDE_INLINE WideFixed<N> sub (const WideFixed<N>& a, const WideFixed<N>& b) noexcept
{
    return add (a, negate (b));
}

template <int N>
HALVERN_WIDE_INLINE WideFixed<N> magnitude (const WideFixed<N>& a) noexcept
{
    return a.isNegative() ? negate (a) : a;
}

// j * 2^-shift for a small integer j (|j| < 2^31, shift < 64), exactly.
template <int N>
WideFixed<N> fromScaledInt (std::int64_t j, int shift) noexcept
{
    WideFixed<N> r;
    r.w[N - 1] = (std::uint64_t) (j >> shift);
    r.w[N - 2] = shift == 0 ? 0 : (std::uint64_t) j << (64 - shift);
    return r;
}

template <int N>
WideFixed<N> fromInt (std::int64_t k) noexcept
{
    return fromScaledInt<N> (k, 0);
}

// A multiple of an ulp (a small error bound).
template <int N>
WideFixed<N> fromUlps (std::uint64_t ulps) noexcept
{
    WideFixed<N> r;
    r.w[0] = ulps;
    return r;
}

// A double, exactly: the caller makes sure that |x| < 2^31 and that x's last
// bit lies within the fraction (|x| >= 2^(52 - fractionBits) does it).
template <int N>
WideFixed<N> fromDouble (double x) noexcept
{
    std::uint64_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    const int biased = (int) ((bits >> 52) & 0x7ff);
    std::uint64_t m = bits & ((1ull << 52) - 1);
    if (biased != 0)
        m |= 1ull << 52;
    // x = m * 2^e; m's bit 0 goes to bit `offset` of the words.
    const int e = (biased == 0 ? 1 : biased) - 1075;
    const int offset = e + WideFixed<N>::fractionBits;

    WideFixed<N> r;
    if (offset >= 0)
    {
        const int i = offset / 64, s = offset % 64;
        r.w[i] = m << s;
        if (s != 0 && i + 1 < N)
            r.w[i + 1] = m >> (64 - s);
    }
    return (bits >> 63) != 0 ? negate (r) : r;
}

// A constant of Constants (integer word first), rounded to the nearest.
template <int N>
HALVERN_WIDE_INLINE WideFixed<N> fromConstant (const Constants::Words& c) noexcept
{
    WideFixed<N> r;
    for (int i = 0; i < N; ++i)
        r.w[N - 1 - i] = c.w[i];
    if ((c.w[N] >> 63) != 0)
        r = add (r, fromUlps<N> (1));
    return r;
}

// a * m for a >= 0, exactly.
template <int N>
HALVERN_WIDE_INLINE WideFixed<N> mulSmall (const WideFixed<N>& a, std::uint64_t m) noexcept
{
    WideFixed<N> r;
    std::uint64_t carry = 0;
    for (int i = 0; i < N; ++i)
    {
        std::uint64_t hi, lo;
        multiplyWords (a.w[i], m, hi, lo);
        r.w[i] = lo + carry;
        carry = hi + (r.w[i] < lo ? 1u : 0u);
    }
    return r;
}

// a * b for a, b >= 0, truncated: the product's columns summed in a
// three-word accumulator, from the lowest up (the low columns only for
// their carries).
template <int N>
HALVERN_WIDE_INLINE WideFixed<N> multiplyMagnitudes (const WideFixed<N>& x, const WideFixed<N>& y) noexcept
{
    WideFixed<N> r;
    std::uint64_t acc0 = 0, acc1 = 0, acc2 = 0;
    for (int k = 0; k < 2 * N - 1; ++k)
    {
        const int first = k < N ? 0 : k - N + 1, last = k < N ? k : N - 1;
        for (int i = first; i <= last; ++i)
        {
            std::uint64_t hi, lo;
            multiplyWords (x.w[i], y.w[k - i], hi, lo);
            acc0 += lo;
            hi += acc0 < lo ? 1u : 0u; // hi <= 2^64 - 2, so no overflow
            acc1 += hi;
            acc2 += acc1 < hi ? 1u : 0u;
        }
        if (k >= N - 1)
            r.w[k - N + 1] = acc0;
        acc0 = acc1;
        acc1 = acc2;
        acc2 = 0;
    }
    return r;
}

// a * b, truncated towards zero.
template <int N>
HALVERN_WIDE_INLINE WideFixed<N> multiply (const WideFixed<N>& a, const WideFixed<N>& b) noexcept
{
    const bool negative = a.isNegative() != b.isNegative();
    const WideFixed<N> r = multiplyMagnitudes (magnitude (a), magnitude (b));
    return negative ? negate (r) : r;
}

// a / 2^bits for a >= 0, truncated.
template <int N>
WideFixed<N> shiftRight (const WideFixed<N>& a, int bits) noexcept
{
    WideFixed<N> r;
    const int wordShift = bits / 64, bitShift = bits % 64;
    for (int i = 0; i + wordShift < N; ++i)
    {
        r.w[i] = a.w[i + wordShift] >> bitShift;
        if (bitShift != 0 && i + wordShift + 1 < N)
            r.w[i] |= a.w[i + wordShift + 1] << (64 - bitShift);
    }
    return r;
}

// floor (a * 2^bits) for a small value (the result below 2^31, bits < 64).
template <int N>
std::int64_t floorScaled (const WideFixed<N>& a, int bits) noexcept
{
    const auto integer = (std::int64_t) a.w[N - 1];
    return integer * (std::int64_t{ 1 } << bits) + (std::int64_t) (a.w[N - 2] >> (64 - bits));
}
} // namespace CorrectlyRounded::detail
