// One chunk of the block path: input gain into stereo pairs of doubles, the
// bass enhancer, output gain back to float, and the meter values into the
// level tracker, stage by stage over the chunk. Every path gives exactly the
// samples of the plain per-sample arithmetic.

#include "SignalChain.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

bool SignalChain::processChunk (float* left, float* right, bool stereo, int numSamples, BlockPath path,
                                             bool stillResting) noexcept
{
    double* const pairs = chunkPairs.data();
    double* const levels = chunkLevels.data();

    // An output gain that keeps silence +0, in float too: settled, +0 or
    // more (it is a power of ten) and finite.
    const auto& out = outputGainSmoother;
    const bool outputKeepsSilence = Smoother::step (out.current, outputGain, out.coefficient) == out.current &&
                                    ! std::signbit (out.current) && std::isfinite (out.current);

    // More silence on a resting enhancer, in one loop: each sample's input
    // times the settled input gain checked to be +0 (as the enhancer's own
    // check would find it) and its output set to +0, while the meter's
    // followers fall. A sample that is not silence leaves the followers as
    // they were and sends the chunk down the whole path; the samples before
    // it, now +0.0f, give the +0 they gave.
    if (stillResting && path != BlockPath::softwareFlush && outputKeepsSilence && inputGainSmoother.staysAt (inputGain))
    {
        const double g = inputGainSmoother.current;
        const auto silentAt = [left, right, stereo, g] (int i)
        {
            const double l = Flush::fromFloat (left[i]) * g;
            const double r = stereo ? Flush::fromFloat (right[i]) * g : g * 0.0;
            if (! Flush::isPositiveZero (l) || ! Flush::isPositiveZero (r))
                return false;
            left[i] = 0.0f;
            if (stereo)
                right[i] = 0.0f;
            return true;
        };
        if (valueTracker.fallWhileSilent (numSamples, silentAt))
        {
            bassEnhancer.skipRestingBlock (numSamples);
            return true;
        }
    }

    // Input gain. In the mono layout the enhancer's right input is 0.
    {
        Smoother::Glide gain (inputGainSmoother, inputGain);

        if (stereo)
            Smoother::forEachValue (gain, numSamples,
                                    [pairs, left, right] (int i, double g)
                                    {
                                        pairs[2 * i] = Flush::fromFloat (left[i]) * g;
                                        pairs[2 * i + 1] = Flush::fromFloat (right[i]) * g;
                                    });
        else
            Smoother::forEachValue (gain, numSamples,
                                    [pairs, left] (int i, double g)
                                    {
                                        pairs[2 * i] = Flush::fromFloat (left[i]) * g;
                                        pairs[2 * i + 1] = g * 0.0;
                                    });

        inputGainSmoother.current = gain.current;
    }

    const bool silent = bassEnhancer.processBlock (pairs, chunkDry.data(), levels, numSamples, path, stillResting);

    // Silence at rest: every pair is +0, and the output gain keeps it so.
    if (silent && outputKeepsSilence)
    {
        std::fill (left, left + numSamples, 0.0f);
        if (stereo)
            std::fill (right, right + numSamples, 0.0f);
    }
    else
    {
        // Output gain, back to float.
        Smoother::Glide gain (outputGainSmoother, outputGain);

        if (stereo)
            Smoother::forEachValue (gain, numSamples,
                                    [pairs, left, right] (int i, double h)
                                    {
                                        left[i] = Flush::toFloat (pairs[2 * i] * h);
                                        right[i] = Flush::toFloat (h * pairs[2 * i + 1]);
                                    });
        else
            Smoother::forEachValue (
                gain, numSamples, [pairs, left] (int i, double h) { left[i] = Flush::toFloat (h * pairs[2 * i]); });

        outputGainSmoother.current = gain.current;
    }

    // Silence at rest has wet levels of 0, whose meter values are all +0
    // (the floor: -48 / 48 + 1).
    if (silent)
    {
        valueTracker.processSilentBlock (numSamples, path);
        return true;
    }

    // Meter values of the wet path. Their exact logarithm is what sets the
    // pace, and most of the time the followers' next values do not depend on
    // it: a falling follower moves by a tiny share of the distance, so any
    // value within 1e-14 of the meter value gives the same next value. So
    // each meter value is first enclosed in bounds from a quick estimate of
    // the logarithm (MeterBounds), and the follower takes the exact value
    // only where the bounds leave its next value open (see
    // ValueTracker::processBoundedBlock()).
    const MeterBounds bounds (bassEnhancer.meterFloorGain, bassEnhancer.meterFloorDb);

    // Wet levels all below the meter's floor (a filter's tail, a fade) have
    // the floor's meter value, +0 at the usual floor of -48 dB: the values
    // that processSilentBlock() takes.
    if (Flush::isPositiveZero (bounds.atFloor) &&
        Flush::allOf (levels, 2 * numSamples, [floor = bounds.floorGain] (double level) { return level < floor; }))
    {
        valueTracker.processSilentBlock (numSamples, path);
        return false;
    }

    if (path == BlockPath::avx2)
    {
        followMeterAvx2 (levels, numSamples, bounds);
        return false;
    }

    // The output pairs and the dry scratch are free by now and hold the
    // bounds; the right lanes take the left ones' unless their levels
    // differ.
    double* const lower = chunkDry.data();
    double* const upper = pairs;
    {
        using namespace StereoPair;

        // The left levels of two pairs at a time, their bounds serving the
        // right levels too; then the pairs whose right level differs from
        // the left one (with link on there are none) once more on their own.
        for (int i = 0; i + 1 < numSamples; i += 2)
        {
            const Pair leftLevels = _mm_unpacklo_pd (load (levels + 2 * i), load (levels + 2 * i + 2));
            Pair low, high;
            bounds.of (leftLevels, bounds.estimateOf (leftLevels), low, high);
            store (lower + 2 * i, _mm_unpacklo_pd (low, low));
            store (lower + 2 * i + 2, _mm_unpackhi_pd (low, low));
            store (upper + 2 * i, _mm_unpacklo_pd (high, high));
            store (upper + 2 * i + 2, _mm_unpackhi_pd (high, high));
        }
        const auto boundsOfPair = [&] (int k)
        {
            const Pair level = load (levels + 2 * k);
            Pair low, high;
            bounds.of (level, bounds.estimateOf (level), low, high);
            store (lower + 2 * k, low);
            store (upper + 2 * k, high);
        };
        for (int i = numSamples - numSamples % 2; i < numSamples; ++i)
            boundsOfPair (i);
        for (int k = 0; k < numSamples; ++k)
            if (std::memcmp (levels + 2 * k, levels + 2 * k + 1, sizeof (double)) != 0)
                boundsOfPair (k);

        valueTracker.processBoundedBlock (lower, upper, numSamples, path,
                                          [this, levels] (int pair) { return exactMeterValues (levels, pair); });
    }
    return false;
}
