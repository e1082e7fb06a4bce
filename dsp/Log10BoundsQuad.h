#pragma once

// Log10Bounds::estimate() on four levels at once in AVX2 registers, for
// functions compiled with the AVX2 target (called only when the CPU has
// AVX2). Every lane performs exactly estimate()'s operations in the same
// order, so its results are those of estimate(), bit for bit, and its error
// bound holds.

#include "Log10Bounds.h"

#include <immintrin.h>

#define HALVERN_LOG10_AVX2_INLINE __attribute__ ((target ("avx2"), always_inline)) inline

namespace Log10Bounds
{
using Quad = __m256d;

HALVERN_LOG10_AVX2_INLINE Quad quadOf (double v) noexcept
{
    return _mm256_set1_pd (v);
}

// a + z b.
HALVERN_LOG10_AVX2_INLINE Quad quadTerm (Quad z, double a, double b) noexcept
{
    return _mm256_add_pd (quadOf (a), _mm256_mul_pd (z, quadOf (b)));
}

HALVERN_LOG10_AVX2_INLINE Quad estimateQuad (Quad level) noexcept
{
    const __m256i bits = _mm256_castpd_si256 (level);
    Quad m = _mm256_castsi256_pd (_mm256_or_si256 (_mm256_and_si256 (bits, _mm256_set1_epi64x (0x000FFFFFFFFFFFFFLL)),
                                                   _mm256_set1_epi64x (0x3FF0000000000000LL)));
    const __m256i biased = _mm256_srli_epi64 (bits, 52);
    Quad e = _mm256_sub_pd (_mm256_castsi256_pd (_mm256_or_si256 (biased, _mm256_set1_epi64x (0x4330000000000000LL))),
                            quadOf (0x1p52 + 1023.0));

    // The same steps as the SSE2 estimate in Log10Bounds.h, four lanes wide: both must give the same bits.
    const Quad large = _mm256_cmp_pd (m, quadOf (1.4142135623730951), _CMP_GT_OQ);
    m = _mm256_blendv_pd (m, _mm256_mul_pd (m, quadOf (0.5)), large);
    e = _mm256_add_pd (e, _mm256_and_pd (large, quadOf (1.0)));

    const Quad one = quadOf (1.0);
    const Quad s = _mm256_div_pd (_mm256_sub_pd (m, one), _mm256_add_pd (m, one));
    const Quad z = _mm256_mul_pd (s, s);
    const Quad z2 = _mm256_mul_pd (z, z), z4 = _mm256_mul_pd (z2, z2), z8 = _mm256_mul_pd (z4, z4);
    const Quad low =
        _mm256_add_pd (quadTerm (z, 1.0, 1.0 / 3.0), _mm256_mul_pd (z2, quadTerm (z, 1.0 / 5.0, 1.0 / 7.0)));
    const Quad middle =
        _mm256_add_pd (quadTerm (z, 1.0 / 9.0, 1.0 / 11.0), _mm256_mul_pd (z2, quadTerm (z, 1.0 / 13.0, 1.0 / 15.0)));
    const Quad p = _mm256_add_pd (_mm256_add_pd (low, _mm256_mul_pd (z4, middle)),
                                  _mm256_mul_pd (z8, quadTerm (z, 1.0 / 17.0, 1.0 / 19.0)));
    const Quad lnM = _mm256_mul_pd (_mm256_add_pd (s, s), p);

    return _mm256_add_pd (_mm256_mul_pd (e, quadOf (Log10Bounds::log10Of2)),
                          _mm256_mul_pd (lnM, quadOf (Log10Bounds::log10OfE)));
}

// inRange() on four levels.
HALVERN_LOG10_AVX2_INLINE Quad inRangeQuad (Quad level, double floor) noexcept
{
    return _mm256_and_pd (_mm256_and_pd (_mm256_cmp_pd (level, quadOf (1.0), _CMP_LT_OQ),
                                         _mm256_cmp_pd (level, quadOf (floor), _CMP_GE_OQ)),
                          _mm256_cmp_pd (level, quadOf (smallest), _CMP_GE_OQ));
}
} // namespace Log10Bounds
