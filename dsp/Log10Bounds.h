#pragma once

#include "StereoPair.h"

#include <emmintrin.h>

// Two doubles that enclose the library's log10 of a level, computed without
// calling it: for a meter follower whose next value turns out the same at
// both bounds, the exact logarithm cannot change that value and need not be
// computed at all.
namespace Log10Bounds
{
// How far the bounds lie from the estimate. The estimate below is within
// 2.8e-15 of log10 for every level it accepts (see estimate()), a library's
// log10 within a few units in the last place (glibc's within 2; an ulp is
// 4.4e-16 at the meter's floor, 1.8e-15 at the bottom of the range): 2^-46
// (1.4e-14) is more than twice their sum (6.4e-15 at the bottom, 1.9e-15 at
// the floor), the rounding of the bounds themselves included.
inline constexpr double margin = 0x1p-46;

// The smallest level the estimate accepts.
inline constexpr double smallest = 0x1p-30;

inline constexpr double log10Of2 = 0.30102999566398120;
inline constexpr double log10OfE = 0.43429448190325182;

// log10 of both lanes, each in [smallest, 1). The level is 2^e m with m in
// [sqrt(1/2), sqrt(2)] (exponent and mantissa taken from the bits, the
// halving of m exact); ln m = 2 atanh s with s = (m - 1) / (m + 1),
// |s| <= 0.1716, summed to the s^19 / 19 term (the rest of the series is
// below 1e-17); log10 = e log10(2) + ln m log10(e).
// Error: m - 1 is exact (Sterbenz), s within 2.3e-16 relative, the series'
// roundings (every term but the 1 below 0.01) within 3.4e-16 relative, the
// two products within 2.3e-16, so ln m (at most 0.347 in magnitude) within
// 3e-16 and its product with log10(e) within 1.9e-16; e log10(2)
// (|e| <= 30) within 30 times the constant's 2.8e-17 plus its rounding of
// 8.9e-16 at most (|e log10(2)| < 9.1); the sum rounds by at most 8.9e-16.
// Below 2.8e-15 together at the bottom of the range; at the meter's floor
// (|e| <= 8, |log10| < 2.5) below 1e-15.
inline StereoPair::Pair estimate (StereoPair::Pair level) noexcept
{
    using namespace StereoPair;
    // No value here comes near the subnormal range (levels of at least
    // 2^-30; s is 0 or above 2^-55 in magnitude, m - 1 being a multiple of
    // 2^-53, so z^8 and its products are 0 or above 2^-885), so the flush changes
    // nothing and the plain operations serve.
    using Ops = PlainOps;
    const __m128i bits = _mm_castpd_si128 (level);
    const __m128i mantissaBits = _mm_set1_epi64x (0x000FFFFFFFFFFFFFLL);
    const __m128i oneBits = _mm_set1_epi64x (0x3FF0000000000000LL);
    Pair m = _mm_castsi128_pd (_mm_or_si128 (_mm_and_si128 (bits, mantissaBits), oneBits));

    // The biased exponent as a double: the bits of 2^52 + biased minus
    // 2^52 + 1023, both exact.
    const __m128i biased = _mm_srli_epi64 (bits, 52);
    Pair e = Ops::sub (_mm_castsi128_pd (_mm_or_si128 (biased, _mm_set1_epi64x (0x4330000000000000LL))),
                       broadcast (0x1p52 + 1023.0));

    const Pair large = _mm_cmpgt_pd (m, broadcast (1.4142135623730951));
    m = select (large, Ops::mul (m, broadcast (0.5)), m);
    e = Ops::add (e, _mm_and_pd (large, broadcast (1.0)));

    const Pair one = broadcast (1.0);
    const Pair s = _mm_div_pd (Ops::sub (m, one), Ops::add (m, one));
    const Pair z = Ops::mul (s, s);
    // 1 + z/3 + z^2/5 + ... + z^9/19 in pairs of terms (a short path of
    // dependent operations, so that consecutive levels overlap).
    const Pair z2 = Ops::mul (z, z), z4 = Ops::mul (z2, z2), z8 = Ops::mul (z4, z4);
    const auto term = [z] (double a, double b) { return Ops::add (broadcast (a), Ops::mul (z, broadcast (b))); };
    const Pair low = Ops::add (term (1.0, 1.0 / 3.0), Ops::mul (z2, term (1.0 / 5.0, 1.0 / 7.0)));
    const Pair middle = Ops::add (term (1.0 / 9.0, 1.0 / 11.0), Ops::mul (z2, term (1.0 / 13.0, 1.0 / 15.0)));
    const Pair p = Ops::add (Ops::add (low, Ops::mul (z4, middle)), Ops::mul (z8, term (1.0 / 17.0, 1.0 / 19.0)));
    const Pair lnM = Ops::mul (Ops::add (s, s), p);

    return Ops::add (Ops::mul (e, broadcast (log10Of2)), Ops::mul (lnM, broadcast (log10OfE)));
}

// Lanes for which estimate() applies: levels in [max (floor, smallest), 1)
// (NaN in none).
inline StereoPair::Pair inRange (StereoPair::Pair level, double floor) noexcept
{
    using namespace StereoPair;
    return _mm_and_pd (_mm_and_pd (_mm_cmplt_pd (level, broadcast (1.0)), _mm_cmpge_pd (level, broadcast (floor))),
                       _mm_cmpge_pd (level, broadcast (smallest)));
}
} // namespace Log10Bounds
