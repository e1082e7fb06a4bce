// The steady delay's two runs in AVX2 registers: the same values moved and
// the same multiply and add per lane as the SSE2 loops, four samples at a
// time. Compiled with the AVX2 target on these functions only; called only
// where the CPU has AVX2.

#include "DelayInSamples.h"

#include <immintrin.h>

__attribute__ ((target ("avx2"))) int DelayInSamples::writeRunAvx2 (const double* pairs, double* left, double* right,
                                                                    int w, int count) noexcept
{
    int k = 0;
    for (; k + 4 <= count; k += 4)
    {
        // (l0 r0 l1 r1), (l2 r2 l3 r3) into (l0 l1 l2 l3), (r0 r1 r2 r3).
        const __m256d a = _mm256_loadu_pd (pairs + 2 * k), b = _mm256_loadu_pd (pairs + 2 * k + 4);
        _mm256_storeu_pd (left + w + k, _mm256_permute4x64_pd (_mm256_unpacklo_pd (a, b), 0xD8));
        _mm256_storeu_pd (right + w + k, _mm256_permute4x64_pd (_mm256_unpackhi_pd (a, b), 0xD8));
    }
    return k;
}

__attribute__ ((target ("avx2"))) int DelayInSamples::readRunAvx2 (const double* left, const double* right, int q,
                                                                   int count, double olderWeight, double newerWeight,
                                                                   double* pairs) noexcept
{
    const __m256d older = _mm256_set1_pd (olderWeight), newer = _mm256_set1_pd (newerWeight);
    int k = 0;
    for (; k + 4 <= count; k += 4)
    {
        // out = older * fraction + newer * (1 - fraction), lane by lane.
        const __m256d l = _mm256_add_pd (_mm256_mul_pd (_mm256_loadu_pd (left + q + k - 1), older),
                                         _mm256_mul_pd (_mm256_loadu_pd (left + q + k), newer));
        const __m256d r = _mm256_add_pd (_mm256_mul_pd (_mm256_loadu_pd (right + q + k - 1), older),
                                         _mm256_mul_pd (_mm256_loadu_pd (right + q + k), newer));
        // (l0 l1 l2 l3), (r0 r1 r2 r3) into (l0 r0 l1 r1), (l2 r2 l3 r3).
        const __m256d low = _mm256_unpacklo_pd (l, r), high = _mm256_unpackhi_pd (l, r);
        _mm256_storeu_pd (pairs + 2 * k, _mm256_permute2f128_pd (low, high, 0x20));
        _mm256_storeu_pd (pairs + 2 * k + 4, _mm256_permute2f128_pd (low, high, 0x31));
    }
    return k;
}
