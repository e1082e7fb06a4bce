#pragma once

#include "Smoother.h"
#include "StereoPair.h"

#include <immintrin.h>

// Follows an input with one step factor for rising and another for falling
// values.
class AttackReleaseSmoother
{
public:
    AttackReleaseSmoother() = default;

    AttackReleaseSmoother (double initialAttackMs, double initialReleaseMs)
    {
        setTimes (initialAttackMs, initialReleaseMs);
    }

    void setTimes (double newAttackMs, double newReleaseMs)
    {
        attackMs = newAttackMs;
        releaseMs = newReleaseMs;
        updateCoefficients();
    }

    // The same times as `other`, its coefficients taken where they are the
    // ones these times give here (the same rate and log constant) instead
    // of computing them again (the right channel's slew from the left's).
    void setTimesLike (const AttackReleaseSmoother& other)
    {
        attackMs = other.attackMs;
        releaseMs = other.releaseMs;
        if (sampleRate == other.sampleRate && logConstant == other.logConstant)
        {
            attackCoefficient = other.attackCoefficient;
            releaseCoefficient = other.releaseCoefficient;
        }
        else
            updateCoefficients();
    }

    void setSampleRate (double hz)
    {
        sampleRate = hz;
        updateCoefficients();
    }

    double process (double x) noexcept
    {
        if (x == current)
            return current;

        if (x > current)
            current += (x - current) * attackCoefficient;
        else if (x < current)
            current += (x - current) * releaseCoefficient;

        current = Flush::tiny (current);
        return current;
    }

    // process() on two followers at once, one per lane: a value equal to the
    // current one, or NaN, leaves it as it is; the flush of tiny values only
    // where the processor does not flush them itself.
    // With Ops = StereoPair::PlainOps the same bits where the current value
    // and x are each 0 or at least SmallValues::valueBound in magnitude (or
    // not finite) and both factors are clear: x - current is then 0, or
    // normal and (both multiples of 2^-921, or one of them 0) at least
    // 2^-921, so its product with a factor is 0 or at least 2^-1021, and
    // current plus that is 0 or normal (see SmallValues).
    template <bool applyFlush, typename Ops = StereoPair::FlushedOps>
    static StereoPair::Pair stepPair (StereoPair::Pair current, StereoPair::Pair x, StereoPair::Pair attack,
                                      StereoPair::Pair release) noexcept
    {
        using namespace StereoPair;
        const Pair rising = _mm_cmpgt_pd (x, current);
        const Pair falling = _mm_cmplt_pd (x, current);
        const Pair factor = _mm_or_pd (_mm_and_pd (rising, attack), _mm_and_pd (falling, release));
        Pair moved = Ops::add (current, Ops::mul (Ops::sub (x, current), factor));
        if constexpr (applyFlush)
            moved = flush (moved);
        return select (_mm_or_pd (rising, falling), moved, current);
    }

    // stepPair<false>() with blends for its selects, one operation shorter on
    // the recursion: the same value in every lane (the attack or release
    // factor where the input rises or falls, the current value kept where it
    // does neither). For functions compiled with the AVX2 target only.
    __attribute__ ((target ("avx2"), always_inline)) static StereoPair::Pair
    stepPairBlended (StereoPair::Pair current, StereoPair::Pair x, StereoPair::Pair attack,
                     StereoPair::Pair release) noexcept
    {
        const __m128d rising = _mm_cmpgt_pd (x, current);
        const __m128d falling = _mm_cmplt_pd (x, current);
        const __m128d factor = _mm_blendv_pd (release, attack, rising);
        const __m128d moved = _mm_add_pd (current, _mm_mul_pd (_mm_sub_pd (x, current), factor));
        return _mm_blendv_pd (current, moved, _mm_or_pd (rising, falling));
    }

    double sampleRate = 44100.0;
    double attackMs = 0.0;
    double releaseMs = 0.0;
    double attackCoefficient = 1.0;
    double releaseCoefficient = 1.0;
    double current = 0.0;
    double logConstant = Smoother::onePercentLeft;

private:
    void updateCoefficients()
    {
        attackCoefficient = glideCoefficient (attackMs, sampleRate, logConstant);
        releaseCoefficient = glideCoefficient (releaseMs, sampleRate, logConstant);
    }
};
