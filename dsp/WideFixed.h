#pragma once

#include <cstdint>
#include <cstring>

// Signed fixed-point numbers of N 32-bit words, the working precision of the
// correctly rounded functions (CorrectlyRounded.h). The value is the words
// read as one two's-complement integer (least significant word first) times
// 2^-fractionBits: one word of integer part (|value| < 2^31) and 32 (N - 1)
// bits of fraction. Integer arithmetic only, so every compiler and processor
// computes the same bits.
//
// Errors are counted in ulps, units of the last place (2^-fractionBits).
// add, sub, negate and mulSmall are exact (no overflow is ever asked of
// them); multiply and divSmall truncate towards zero, an error below 1 ulp.
namespace CorrectlyRounded::detail
{
template <int N>
struct WideFixed
{
    static_assert (N >= 2);
    static constexpr int words = N;
    static constexpr int fractionBits = 32 * (N - 1);

    std::uint32_t w[N] = {};

    bool isNegative() const noexcept { return (w[N - 1] >> 31) != 0; }

    bool isZero() const noexcept
    {
        for (const auto word : w)
            if (word != 0)
                return false;
        return true;
    }

    bool bit (int index) const noexcept
    {
        return index >= 0 && index < 32 * N && ((w[index / 32] >> (index % 32)) & 1u) != 0;
    }

    // Index of the highest set bit, -1 for zero (for values >= 0).
    int topBit() const noexcept
    {
        for (int i = N - 1; i >= 0; --i)
            if (w[i] != 0)
                for (int b = 31; b >= 0; --b)
                    if ((w[i] >> b) & 1u)
                        return 32 * i + b;
        return -1;
    }

    // True when any bit below `index` is set.
    bool anyBelow (int index) const noexcept
    {
        for (int i = 0; i < N && 32 * i < index; ++i)
        {
            const int count = index - 32 * i;
            const std::uint32_t mask = count >= 32 ? 0xffffffffu : (1u << count) - 1u;
            if ((w[i] & mask) != 0)
                return true;
        }
        return false;
    }

    // `count` (at most 64) bits from bit `index` up, as an integer.
    std::uint64_t bitsFrom (int index, int count) const noexcept
    {
        std::uint64_t r = 0;
        for (int b = count - 1; b >= 0; --b)
            r = (r << 1) | (bit (index + b) ? 1u : 0u);
        return r;
    }
};

template <int N>
WideFixed<N> add (const WideFixed<N>& a, const WideFixed<N>& b) noexcept
{
    WideFixed<N> r;
    std::uint64_t carry = 0;
    for (int i = 0; i < N; ++i)
    {
        const std::uint64_t s = (std::uint64_t) a.w[i] + b.w[i] + carry;
        r.w[i] = (std::uint32_t) s;
        carry = s >> 32;
    }
    return r;
}

template <int N>
WideFixed<N> negate (const WideFixed<N>& a) noexcept
{
    WideFixed<N> r;
    std::uint64_t carry = 1;
    for (int i = 0; i < N; ++i)
    {
        const std::uint64_t s = (std::uint64_t) (std::uint32_t) ~a.w[i] + carry;
        r.w[i] = (std::uint32_t) s;
        carry = s >> 32;
    }
    return r;
}

template <int N>
WideFixed<N> sub (const WideFixed<N>& a, const WideFixed<N>& b) noexcept
{
    return add (a, negate (b));
}

template <int N>
WideFixed<N> magnitude (const WideFixed<N>& a) noexcept
{
    return a.isNegative() ? negate (a) : a;
}

// An integer (|k| < 2^31).
template <int N>
WideFixed<N> fromInt (std::int32_t k) noexcept
{
    WideFixed<N> r;
    r.w[N - 1] = (std::uint32_t) k;
    return r;
}

// A multiple of an ulp (a small error bound).
template <int N>
WideFixed<N> fromUlps (std::uint64_t ulps) noexcept
{
    WideFixed<N> r;
    r.w[0] = (std::uint32_t) ulps;
    if (N > 2)
        r.w[1] = (std::uint32_t) (ulps >> 32);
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
    for (int b = 0; b < 53; ++b)
        if ((m >> b) & 1u)
        {
            const int index = offset + b;
            if (index >= 0 && index < 32 * N)
                r.w[index / 32] |= 1u << (index % 32);
        }
    return (bits >> 63) != 0 ? negate (r) : r;
}

// A constant given as an integer word and fraction words, most significant
// first (at least N + 1 words in all), rounded to the nearest: below 0.5 ulp.
template <int N>
WideFixed<N> fromConstant (const std::uint32_t* words) noexcept
{
    WideFixed<N> r;
    for (int i = 0; i < N; ++i)
        r.w[N - 1 - i] = words[i];
    if ((words[N] >> 31) != 0)
        r = add (r, fromUlps<N> (1));
    return r;
}

// a * m for a >= 0, exactly.
template <int N>
WideFixed<N> mulSmall (const WideFixed<N>& a, std::uint32_t m) noexcept
{
    WideFixed<N> r;
    std::uint64_t carry = 0;
    for (int i = 0; i < N; ++i)
    {
        const std::uint64_t p = (std::uint64_t) a.w[i] * m + carry;
        r.w[i] = (std::uint32_t) p;
        carry = p >> 32;
    }
    return r;
}

// a / d, truncated towards zero.
template <int N>
WideFixed<N> divSmall (const WideFixed<N>& a, std::uint32_t d) noexcept
{
    const bool negative = a.isNegative();
    const WideFixed<N> m = negative ? negate (a) : a;
    WideFixed<N> r;
    std::uint64_t rest = 0;
    for (int i = N - 1; i >= 0; --i)
    {
        const std::uint64_t cur = (rest << 32) | m.w[i];
        r.w[i] = (std::uint32_t) (cur / d);
        rest = cur % d;
    }
    return negative ? negate (r) : r;
}

// a * b, truncated towards zero.
template <int N>
WideFixed<N> multiply (const WideFixed<N>& a, const WideFixed<N>& b) noexcept
{
    const bool negative = a.isNegative() != b.isNegative();
    const WideFixed<N> x = magnitude (a), y = magnitude (b);

    std::uint32_t p[2 * N] = {};
    for (int i = 0; i < N; ++i)
    {
        std::uint64_t carry = 0;
        for (int j = 0; j < N; ++j)
        {
            const std::uint64_t t = (std::uint64_t) x.w[i] * y.w[j] + p[i + j] + carry;
            p[i + j] = (std::uint32_t) t;
            carry = t >> 32;
        }
        p[i + N] = (std::uint32_t) carry;
    }

    WideFixed<N> r;
    for (int i = 0; i < N; ++i)
        r.w[i] = p[i + N - 1];
    return negative ? negate (r) : r;
}

// a / 2^bits for a >= 0, truncated.
template <int N>
WideFixed<N> shiftRight (const WideFixed<N>& a, int bits) noexcept
{
    WideFixed<N> r;
    const int wordShift = bits / 32, bitShift = bits % 32;
    for (int i = 0; i + wordShift < N; ++i)
    {
        const std::uint64_t lowWord = a.w[i + wordShift];
        const std::uint64_t highWord = i + wordShift + 1 < N ? a.w[i + wordShift + 1] : 0;
        r.w[i] = (std::uint32_t) (((highWord << 32) | lowWord) >> bitShift);
    }
    return r;
}
} // namespace CorrectlyRounded::detail
