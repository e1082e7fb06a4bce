// Log10Bounds::estimate() on four levels at once in AVX2 registers. Compiled
// with the AVX2 target on this function only (the rest of the binary stays
// plain x86-64) and called only when the CPU has AVX2. Every lane performs
// exactly estimate()'s operations in the same order, so its results are
// those of estimate(), bit for bit, and its error bound holds.

#include "Log10Bounds.h"

#include <immintrin.h>

#define HALVERN_AVX2_INLINE __attribute__ ((target ("avx2"), always_inline)) inline

namespace
{
using Quad = __m256d;

HALVERN_AVX2_INLINE Quad all (double v) noexcept
{
    return _mm256_set1_pd (v);
}

// a + z b.
HALVERN_AVX2_INLINE Quad term (Quad z, double a, double b) noexcept
{
    return _mm256_add_pd (all (a), _mm256_mul_pd (z, all (b)));
}

HALVERN_AVX2_INLINE Quad estimateQuad (Quad level) noexcept
{
    const __m256i bits = _mm256_castpd_si256 (level);
    Quad m = _mm256_castsi256_pd (_mm256_or_si256 (_mm256_and_si256 (bits, _mm256_set1_epi64x (0x000FFFFFFFFFFFFFLL)),
                                                   _mm256_set1_epi64x (0x3FF0000000000000LL)));
    const __m256i biased = _mm256_srli_epi64 (bits, 52);
    Quad e = _mm256_sub_pd (_mm256_castsi256_pd (_mm256_or_si256 (biased, _mm256_set1_epi64x (0x4330000000000000LL))),
                            all (0x1p52 + 1023.0));

    // The same steps as the SSE2 estimate in Log10Bounds.h, four lanes wide: both must give the same bits.
    const Quad large = _mm256_cmp_pd (m, all (1.4142135623730951), _CMP_GT_OQ);
    m = _mm256_blendv_pd (m, _mm256_mul_pd (m, all (0.5)), large);
    e = _mm256_add_pd (e, _mm256_and_pd (large, all (1.0)));

    const Quad one = all (1.0);
    const Quad s = _mm256_div_pd (_mm256_sub_pd (m, one), _mm256_add_pd (m, one));
    const Quad z = _mm256_mul_pd (s, s);
    const Quad z2 = _mm256_mul_pd (z, z), z4 = _mm256_mul_pd (z2, z2), z8 = _mm256_mul_pd (z4, z4);
    const Quad low = _mm256_add_pd (term (z, 1.0, 1.0 / 3.0), _mm256_mul_pd (z2, term (z, 1.0 / 5.0, 1.0 / 7.0)));
    const Quad middle =
        _mm256_add_pd (term (z, 1.0 / 9.0, 1.0 / 11.0), _mm256_mul_pd (z2, term (z, 1.0 / 13.0, 1.0 / 15.0)));
    const Quad p = _mm256_add_pd (_mm256_add_pd (low, _mm256_mul_pd (z4, middle)),
                                  _mm256_mul_pd (z8, term (z, 1.0 / 17.0, 1.0 / 19.0)));
    const Quad lnM = _mm256_mul_pd (_mm256_add_pd (s, s), p);

    return _mm256_add_pd (_mm256_mul_pd (e, all (Log10Bounds::log10Of2)),
                          _mm256_mul_pd (lnM, all (Log10Bounds::log10OfE)));
}
} // namespace

__attribute__ ((target ("avx2"))) void Log10Bounds::estimateLeftAvx2 (const double* pairs, double* estimates,
                                                                      int numPairs, double floor) noexcept
{
    const Quad lowest = all (floor > smallest ? floor : smallest);
    int i = 0;
    for (; i + 3 < numPairs; i += 4)
    {
        // The left levels of four pairs.
        const Quad a = _mm256_loadu_pd (pairs + 2 * i), b = _mm256_loadu_pd (pairs + 2 * i + 4);
        const Quad level = _mm256_permute4x64_pd (_mm256_unpacklo_pd (a, b), 0xD8);
        const Quad accepted =
            _mm256_and_pd (_mm256_cmp_pd (level, all (1.0), _CMP_LT_OQ), _mm256_cmp_pd (level, lowest, _CMP_GE_OQ));
        _mm256_storeu_pd (estimates + i, estimateQuad (_mm256_blendv_pd (all (1.0), level, accepted)));
    }
    for (; i < numPairs; ++i)
    {
        const StereoPair::Pair level = StereoPair::broadcast (pairs[2 * i]);
        estimates[i] = StereoPair::left (
            Log10Bounds::estimate (StereoPair::select (inRange (level, floor), level, StereoPair::broadcast (1.0))));
    }
}
