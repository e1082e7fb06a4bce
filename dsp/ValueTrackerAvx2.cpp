// The bounded follower loop in AVX2 registers. Compiled with the AVX2 target
// on this function only; called only where the CPU has AVX2 and
// flush-to-zero is on.

#include "ValueTracker.h"

// Updates the followers but not the levels, so a reader sees the result only after
// publishLevels(). Both bound arrays must be 16-byte aligned, because load() is the aligned load.
__attribute__ ((target ("avx2"))) void ValueTracker::followBoundedAvx2 (const double* lower, const double* upper,
                                                                        int numPairs, ExactPairFunction exactPair,
                                                                        const void* context) noexcept
{
    using namespace StereoPair;
    Pair current = make (followers[0].current, followers[1].current);
    const Pair attack = make (followers[0].attackCoefficient, followers[1].attackCoefficient);
    const Pair release = make (followers[0].releaseCoefficient, followers[1].releaseCoefficient);

    for (int i = 0; i < numPairs; ++i)
    {
        const Pair low = AttackReleaseSmoother::stepPairBlended (current, load (lower + 2 * i), attack, release);
        const Pair high = AttackReleaseSmoother::stepPairBlended (current, load (upper + 2 * i), attack, release);
        const __m128i same = _mm_cmpeq_epi32 (_mm_castpd_si128 (low), _mm_castpd_si128 (high));
        // One mask bit per byte, compared as integers so that +0 and -0 count as different. Both
        // lanes must match: if the right one differs in both its halves, the mask is 0x00FF and
        // the pair is taken exactly.
        if (_mm_movemask_epi8 (same) == 0xFFFF)
        {
            current = low;
            continue;
        }

        // Steps again from the value before this pair, as current still holds it; low and high are
        // dropped.
        current = AttackReleaseSmoother::stepPairBlended (current, exactPair (context, i), attack, release);
        ++exactPairsTaken;
    }

    followers[0].current = left (current);
    followers[1].current = right (current);
}
