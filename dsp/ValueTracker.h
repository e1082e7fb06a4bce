#pragma once

#include "AttackReleaseSmoother.h"
#include "BlockPath.h"
#include "StereoPair.h"
#include "MeterValueSource.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <utility>

// Turns the per-sample meter values of the audio thread into two levels with
// meter ballistics (instant attack, 5 s release) that the editor's meter
// reads from the message thread.
class ValueTracker : public MeterValueSource
{
public:
    static constexpr double releaseMs = 5000.0;

    ValueTracker();

    void process (double left, double right) noexcept
    {
        levels[0].store (followers[0].process (left), std::memory_order_seq_cst);
        levels[1].store (followers[1].process (right), std::memory_order_seq_cst);
    }

    // The same as process() on every pair of meter values of an interleaved
    // block (left, right, ...). The followers step through every pair; the
    // levels are published once, after the last one: a reader sees the same
    // level as after the per-pair calls, with two atomic stores per block
    // instead of two per sample. Both followers step in one SSE2 register;
    // the software flush runs only on the path that needs it.
    void processBlock (const double* meterPairs, int numPairs, BlockPath path = BlockPath::softwareFlush) noexcept
    {
        if (numPairs <= 0)
            return;

        if (path == BlockPath::softwareFlush)
            followBlock<true> (meterPairs, numPairs);
        else
            followBlock<false> (meterPairs, numPairs);

        publishLevels();
    }

    // processBlock() on numPairs pairs of meter values that are all +0, as
    // the meter gives for silence. A follower at +0 stays there; one above it
    // falls: current + (0 − current) · release is exactly current −
    // current · release (negation is exact), one multiply and one subtract
    // per step.
    void processSilentBlock (int numPairs, BlockPath path = BlockPath::softwareFlush) noexcept
    {
        if (numPairs <= 0)
            return;

        if (! followersFallOrRest())
        {
            alignas (16) double zeros[64] = {};
            for (int start = 0; start < numPairs; start += 32)
                processBlock (zeros, std::min (32, numPairs - start), path);
            return;
        }

        const auto everyPair = [] (int) { return true; };
        if (path == BlockPath::softwareFlush)
            fallBlock<true> (numPairs, everyPair);
        else
            fallBlock<false> (numPairs, everyPair);

        publishLevels();
    }

    // processSilentBlock() on numPairs pairs, path not softwareFlush, in one
    // loop with isSilent (i), which tells whether pair i of the block is
    // silence (and may write that pair's output): the followers' falling
    // steps then run in the shadow of the caller's work. Returns true when
    // every pair was silence, the followers having fallen and their levels
    // published; false, the followers left as they were, when one was not
    // or a follower would not simply fall.
    template <typename IsSilent>
    bool fallWhileSilent (int numPairs, IsSilent&& isSilent) noexcept
    {
        if (numPairs <= 0 || ! followersFallOrRest() || ! fallBlock<false> (numPairs, isSilent))
            return false;

        publishLevels();
        return true;
    }

    // processBlock() on meter values known only to lie, lane by lane, within
    // [lower, upper] (pairs as in processBlock()); exactPair (i) returns the
    // exact values of pair i, and is called only for the pairs where the
    // bounds leave the followers' next values open.
    // A follower step is a non-decreasing function of its input for a given
    // current value c >= 0 and inputs >= 0: below c it is
    // c + (x - c) release, above c it is c + (x - c) attack, each rounding
    // step (subtract, multiply by a positive factor, add, flush) keeping the
    // order, the first never above c and the second never below it, and c
    // itself at c. So when the steps at both bounds give the same value, the
    // step at any value between them gives it too, bit for bit (no result
    // is ever -0: a sum of 0 rounds to +0 and the flush gives +0).
    template <typename ExactPair>
    void processBoundedBlock (const double* lower, const double* upper, int numPairs, BlockPath path,
                              ExactPair&& exactPair) noexcept
    {
        if (numPairs <= 0)
            return;

        if (path == BlockPath::softwareFlush)
        {
#if HALVERN_FLUSH_IN_SOFTWARE
            if (! followBoundedPlain (lower, upper, numPairs, exactPair))
#endif
                followBounded<true> (lower, upper, numPairs, exactPair);
        }
        else
            followBounded<false> (lower, upper, numPairs, exactPair);

        publishLevels();
    }

    // Hands the followers' current values to the editor's side.
    void publishLevels() noexcept
    {
        levels[0].store (followers[0].current, std::memory_order_seq_cst);
        levels[1].store (followers[1].current, std::memory_order_seq_cst);
    }

    // How many pairs processBoundedBlock() took exactly (a count for tests
    // and diagnostics).
    long long exactPairsTaken = 0;

    float getNormalizedValue (int channel) override;

    void setSampleRate (double hz);

    std::array<AttackReleaseSmoother, 2> followers;
    std::array<std::atomic<double>, 2> levels;

private:
    // True when every follower is above +0 or at +0, so that meter values
    // of +0 make it fall or leave it there.
    bool followersFallOrRest() const noexcept
    {
        for (const auto& f : followers)
            if (! (f.current > 0.0 || Flush::isPositiveZero (f.current)))
                return false;
        return true;
    }

    // The followers' falling steps on numPairs pairs while keepGoing (i)
    // holds; returns false, the followers left as they were, where it does
    // not.
    template <bool applyFlush, typename KeepGoing>
    bool fallBlock (int numPairs, KeepGoing&& keepGoing) noexcept
    {
        using namespace StereoPair;
        Pair current = make (followers[0].current, followers[1].current);
        const Pair release = make (followers[0].releaseCoefficient, followers[1].releaseCoefficient);

        for (int i = 0; i < numPairs; ++i)
        {
            if (! keepGoing (i))
                return false;
            current = sub (current, mul (current, release));
            if constexpr (applyFlush)
                current = flush (current);
        }

        followers[0].current = left (current);
        followers[1].current = right (current);
        return true;
    }

    template <bool applyFlush, typename ExactPair, typename Ops = StereoPair::FlushedOps,
              typename Check = StereoPair::NoCheck>
    void followBounded (const double* lower, const double* upper, int numPairs, ExactPair& exactPair,
                        Check&& check = {}) noexcept
    {
        using namespace StereoPair;
        Pair current = make (followers[0].current, followers[1].current);
        const Pair attack = make (followers[0].attackCoefficient, followers[1].attackCoefficient);
        const Pair release = make (followers[0].releaseCoefficient, followers[1].releaseCoefficient);
        check.note (current);

        for (int i = 0; i < numPairs; ++i)
        {
            const Pair low =
                AttackReleaseSmoother::stepPair<applyFlush, Ops> (current, load (lower + 2 * i), attack, release);
            const Pair high =
                AttackReleaseSmoother::stepPair<applyFlush, Ops> (current, load (upper + 2 * i), attack, release);
            const __m128i same = _mm_cmpeq_epi32 (_mm_castpd_si128 (low), _mm_castpd_si128 (high));
            if (_mm_movemask_epi8 (same) == 0xFFFF)
            {
                current = low;
                check.note (current);
                continue;
            }

            current = AttackReleaseSmoother::stepPair<applyFlush, Ops> (current, exactPair (i), attack, release);
            check.note (current);
            ++exactPairsTaken;
        }

        followers[0].current = left (current);
        followers[1].current = right (current);
    }

#if HALVERN_FLUSH_IN_SOFTWARE
    // followBounded<true>() on the plain operations, where they give the
    // same bits: the bounds and the exact meter values are 0, at least
    // 2^-100 in magnitude or not finite (sums with 1 of values that are
    // multiples of 2^-53 where they are not above 1/2, and the bounds'
    // distance, a multiple of 2^-100, off such sums), the followers'
    // factors clear, and every value the followers take is noted
    // (AttackReleaseSmoother::stepPair()). Returns false, the followers and
    // the count left as they were, where a value was not clear.
    template <typename ExactPair>
    bool followBoundedPlain (const double* lower, const double* upper, int numPairs, ExactPair& exactPair) noexcept
    {
        using StereoPair::SmallValues;
        for (const auto& f : followers)
            if (! SmallValues::coefficientClear (f.attackCoefficient) ||
                ! SmallValues::coefficientClear (f.releaseCoefficient))
                return false;

        // A follower that is not clear already (one falling towards zero,
        // for as long as it takes) takes the emulated operations at once.
        SmallValues check;
        check.note (StereoPair::make (followers[0].current, followers[1].current));
        if (! check.allClear())
            return false;

        const auto before = std::make_pair (followers, exactPairsTaken);
        followBounded<true, ExactPair, StereoPair::PlainOps> (lower, upper, numPairs, exactPair, check);
        if (check.allClear())
            return true;
        followers = before.first;
        exactPairsTaken = before.second;
        return false;
    }
#endif

    template <bool applyFlush>
    void followBlock (const double* meterPairs, int numPairs) noexcept
    {
        using namespace StereoPair;
        Pair current = make (followers[0].current, followers[1].current);
        const Pair attack = make (followers[0].attackCoefficient, followers[1].attackCoefficient);
        const Pair release = make (followers[0].releaseCoefficient, followers[1].releaseCoefficient);

        for (int i = 0; i < numPairs; ++i)
            current = AttackReleaseSmoother::stepPair<applyFlush> (current, loadUnaligned (meterPairs + 2 * i), attack,
                                                                   release);

        followers[0].current = left (current);
        followers[1].current = right (current);
    }
};
