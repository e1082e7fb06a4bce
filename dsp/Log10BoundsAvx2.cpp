// The left levels' estimates of a block, four at a time in AVX2 registers.
// Compiled with the AVX2 target on this function only (the rest of the
// binary stays plain x86-64) and called only when the CPU has AVX2.

#include "Log10BoundsQuad.h"

__attribute__ ((target ("avx2"))) void Log10Bounds::estimateLeftAvx2 (const double* pairs, double* estimates,
                                                                      int numPairs, double floor) noexcept
{
    const Quad lowest = quadOf (floor > smallest ? floor : smallest);
    int i = 0;
    for (; i + 3 < numPairs; i += 4)
    {
        // The left levels of four pairs.
        const Quad a = _mm256_loadu_pd (pairs + 2 * i), b = _mm256_loadu_pd (pairs + 2 * i + 4);
        const Quad level = _mm256_permute4x64_pd (_mm256_unpacklo_pd (a, b), 0xD8);
        const Quad accepted =
            _mm256_and_pd (_mm256_cmp_pd (level, quadOf (1.0), _CMP_LT_OQ), _mm256_cmp_pd (level, lowest, _CMP_GE_OQ));
        _mm256_storeu_pd (estimates + i, estimateQuad (_mm256_blendv_pd (quadOf (1.0), level, accepted)));
    }
    for (; i < numPairs; ++i)
    {
        const StereoPair::Pair level = StereoPair::broadcast (pairs[2 * i]);
        estimates[i] = StereoPair::left (
            Log10Bounds::estimate (StereoPair::select (inRange (level, floor), level, StereoPair::broadcast (1.0))));
    }
}
