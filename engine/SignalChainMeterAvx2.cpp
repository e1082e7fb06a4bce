// The meter stage of the block path in AVX2 registers: the estimates, the
// bounds and the followers of a chunk in one loop. The followers' recursion
// (compare, multiply, add and blend per step) sets the pace of a follower
// loop on its own; the estimates and bounds of the next levels do not depend
// on it and run in its shadow, four left levels at a time, instead of in
// passes of their own. Every estimate, bound and follower value is the one
// that the SSE2 form in processChunk() gives (the same operations per lane),
// so the followers step exactly as there.
// Compiled with the AVX2 target on this function only; called only where the
// CPU has AVX2 and flush-to-zero is on.

#include "SignalChain.h"

#include "dsp/Log10BoundsQuad.h"

#include <cstring>

#define HALVERN_AVX2 __attribute__ ((target ("avx2")))
#define HALVERN_AVX2_INLINE __attribute__ ((target ("avx2"), always_inline)) inline
#define HALVERN_AVX2_LAMBDA __attribute__ ((target ("avx2"), always_inline))

namespace
{
using Quad = __m256d;
using Pair = __m128d;

// MeterBounds::estimateOf() and MeterBounds::of() on four levels.
HALVERN_AVX2_INLINE void boundsOfQuad (const MeterBounds& b, Quad level, Quad& low, Quad& high) noexcept
{
    const Quad one = _mm256_set1_pd (1.0);
    const Quad logged = Log10Bounds::inRangeQuad (level, b.floorGain);
    const Quad logEstimate = Log10Bounds::estimateQuad (_mm256_blendv_pd (one, level, logged));

    const Quad isFull = _mm256_cmp_pd (level, one, _CMP_GE_OQ);
    const Quad known = _mm256_or_pd (isFull, _mm256_cmp_pd (_mm256_set1_pd (b.floorGain), level, _CMP_GT_OQ));
    const Quad exact = _mm256_blendv_pd (_mm256_set1_pd (b.atFloor), one, isFull);
    const Quad estimate = _mm256_add_pd (_mm256_mul_pd (logEstimate, _mm256_set1_pd (MeterBounds::slope)), one);
    const Quad distance = _mm256_set1_pd (MeterBounds::distance);
    const Quad infinity = _mm256_set1_pd (std::numeric_limits<double>::infinity());
    low = _mm256_blendv_pd (_mm256_blendv_pd (_mm256_set1_pd (-std::numeric_limits<double>::infinity()),
                                              _mm256_sub_pd (estimate, distance), logged),
                            exact, known);
    high = _mm256_blendv_pd (_mm256_blendv_pd (infinity, _mm256_add_pd (estimate, distance), logged), exact, known);
}
} // namespace

HALVERN_AVX2 void SignalChain::followMeterAvx2 (const double* levels, int numSamples,
                                                             const MeterBounds& bounds) noexcept
{
    auto& followers = valueTracker.followers;
    Pair current = _mm_set_pd (followers[1].current, followers[0].current);
    const Pair attack = _mm_set_pd (followers[1].attackCoefficient, followers[0].attackCoefficient);
    const Pair release = _mm_set_pd (followers[1].releaseCoefficient, followers[0].releaseCoefficient);

    // One follower step from the bounds of pair k: where both bounds give
    // the same next values, any value between them does (see
    // ValueTracker::processBoundedBlock()); otherwise from the exact values.
    const auto step = [&] (int k, Pair low, Pair high) HALVERN_AVX2_LAMBDA
    {
        const Pair fromLow = AttackReleaseSmoother::stepPairBlended (current, low, attack, release);
        const Pair fromHigh = AttackReleaseSmoother::stepPairBlended (current, high, attack, release);
        const __m128i same = _mm_cmpeq_epi32 (_mm_castpd_si128 (fromLow), _mm_castpd_si128 (fromHigh));
        if (_mm_movemask_epi8 (same) == 0xFFFF)
        {
            current = fromLow;
            return;
        }
        current = AttackReleaseSmoother::stepPairBlended (current, exactMeterValues (levels, k), attack, release);
        ++valueTracker.exactPairsTaken;
    };
    // The bounds of a pair on its own, for pairs whose right level differs
    // from the left one (with link on there are none) and the last few.
    const auto stepOnItsOwn = [&] (int k) HALVERN_AVX2_LAMBDA
    {
        const Pair level = _mm_load_pd (levels + 2 * k);
        Pair low, high;
        bounds.of (level, bounds.estimateOf (level), low, high);
        step (k, low, high);
    };

    // The left levels of four pairs at a time, their bounds serving the
    // right levels that equal them; each group's bounds are computed while
    // the followers still step through the group before, so that the
    // followers never wait on them.
    const auto groupBounds = [&] (int first, double* lows, double* highs) HALVERN_AVX2_LAMBDA
    {
        const Quad a = _mm256_loadu_pd (levels + 2 * first), b = _mm256_loadu_pd (levels + 2 * first + 4);
        Quad low, high;
        boundsOfQuad (bounds, _mm256_permute4x64_pd (_mm256_unpacklo_pd (a, b), 0xD8), low, high);
        _mm256_store_pd (lows, low);
        _mm256_store_pd (highs, high);
    };
    const int groups = numSamples / 4;
    alignas (32) double lows[2][4], highs[2][4];
    if (groups > 0)
        groupBounds (0, lows[0], highs[0]);
    int i = 0;
    for (int g = 0; g < groups; ++g, i += 4)
    {
        if (g + 1 < groups)
            groupBounds (i + 4, lows[(g + 1) % 2], highs[(g + 1) % 2]);

        for (int k = 0; k < 4; ++k)
        {
            const double* const pair = levels + 2 * (i + k);
            if (std::memcmp (pair, pair + 1, sizeof (double)) == 0)
                step (i + k, _mm_set1_pd (lows[g % 2][k]), _mm_set1_pd (highs[g % 2][k]));
            else
                stepOnItsOwn (i + k);
        }
    }
    for (; i < numSamples; ++i)
        stepOnItsOwn (i);

    followers[0].current = _mm_cvtsd_f64 (current);
    followers[1].current = _mm_cvtsd_f64 (_mm_unpackhi_pd (current, current));
    valueTracker.publishLevels();
}
