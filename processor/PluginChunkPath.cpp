// One chunk of the block path: input gain into stereo pairs of doubles, the
// bass enhancer, output gain back to float, and the meter values into the
// level tracker, stage by stage over the chunk. Every path gives exactly the
// samples of the plain per-sample arithmetic.

#include "PluginProcessor.h"

#include "dsp/Log10Bounds.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

bool Template01AudioProcessor::processChunk (float* left, float* right, bool stereo, int numSamples, BlockPath path,
                                             bool stillResting) noexcept
{
    double* const pairs = chunkPairs.data();
    double* const levels = chunkLevels.data();

    // Input gain. In the mono layout the enhancer's right input is 0.
    {
        Smoother::Glide gain (inputGainSmoother, inputGain);

        if (stereo)
            Smoother::forEachValue (gain, numSamples,
                                    [pairs, left, right] (int i, double g)
                                    {
                                        pairs[2 * i] = static_cast<double> (left[i]) * g;
                                        pairs[2 * i + 1] = static_cast<double> (right[i]) * g;
                                    });
        else
            Smoother::forEachValue (gain, numSamples,
                                    [pairs, left] (int i, double g)
                                    {
                                        pairs[2 * i] = static_cast<double> (left[i]) * g;
                                        pairs[2 * i + 1] = g * 0.0;
                                    });

        inputGainSmoother.current = gain.current;
    }

    const bool silent = bassEnhancer.processBlock (pairs, chunkDry.data(), levels, numSamples, path, stillResting);

    // Silence at rest: every pair is +0, and a settled output gain of +0 or
    // more (it is a power of ten) keeps it +0, in float too.
    const auto& out = outputGainSmoother;
    if (silent && Smoother::step (out.current, outputGain, out.coefficient) == out.current &&
        ! std::signbit (out.current) && std::isfinite (out.current))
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
                                        left[i] = static_cast<float> (pairs[2 * i] * h);
                                        right[i] = static_cast<float> (h * pairs[2 * i + 1]);
                                    });
        else
            Smoother::forEachValue (
                gain, numSamples, [pairs, left] (int i, double h) { left[i] = static_cast<float> (h * pairs[2 * i]); });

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
    // the logarithm (Log10Bounds), exact where no logarithm is taken (at or
    // above full scale, below the floor), and the follower takes the exact
    // value only where the bounds leave its next value open (see
    // ValueTracker::processBoundedBlock()). A lane the estimate cannot
    // bound gets the bounds -inf and +inf, whose next values always differ.
    // The output pairs and the dry scratch are free by now and hold the
    // bounds; the right lanes take the left ones' unless their levels
    // differ.
    double* const lower = chunkDry.data();
    double* const upper = pairs;
    {
        using namespace StereoPair;
        const Pair zero = broadcast (0.0), one = broadcast (1.0);
        // meterValueFromDb on both lanes: MINPD (0, dB) is exactly
        // std::min (dB, 0.0), NaN and -0 included (it returns its second
        // operand unless the first is less).
        const auto meterValues = [zero, one] (Pair dB)
        { return add (_mm_div_pd (_mm_min_pd (zero, dB), broadcast (48.0)), one); };

        // Where a logarithm is taken, the meter value 20 log10 (level) / 48
        // + 1 (the level below 1, so its log10 at most 0) is within
        // (5/12) |error| + 7e-16 of estimate (5/12) + 1, error being the
        // distance of the estimate from the library's log10: the exact
        // value's roundings (of 20 log10, at most 48 in magnitude, then of
        // the divide and the add, at most 1) add at most 3e-16, the
        // estimate's (of 5/12 and the product, then of the add) at most
        // 3.3e-16. With that distance below 6.4e-15 (see Log10Bounds::margin)
        // this is below 3.4e-15, inside the bounds' distance of (5/12) 2^-46
        // (5.9e-15), which themselves round by 1.1e-16 at most.
        const Pair slope = broadcast (5.0 / 12.0), distance = broadcast (Log10Bounds::margin * (5.0 / 12.0));
        const Pair full = one, atFloor = meterValues (broadcast (bassEnhancer.meterFloorDb));
        const Pair floorGain = broadcast (bassEnhancer.meterFloorGain);
        const Pair infinity = broadcast (std::numeric_limits<double>::infinity());
        const Pair minusInfinity = broadcast (-std::numeric_limits<double>::infinity());

        // The bounds of one lane pair (of the same channel, two pairs of the
        // block) from their levels and estimates.
        const double floor = bassEnhancer.meterFloorGain;
        const auto bounds = [=] (Pair level, Pair logEstimate, Pair& low, Pair& high)
        {
            const Pair isFull = _mm_cmpge_pd (level, one);
            const Pair known = _mm_or_pd (isFull, _mm_cmpgt_pd (floorGain, level));
            const Pair logged = Log10Bounds::inRange (level, floor);
            const Pair exact = select (isFull, full, atFloor);
            const Pair estimate = add (mul (logEstimate, slope), one);
            low = select (known, exact, select (logged, sub (estimate, distance), minusInfinity));
            high = select (known, exact, select (logged, add (estimate, distance), infinity));
        };
        const auto estimateOf = [floor = bassEnhancer.meterFloorGain] (Pair level)
        {
            return Log10Bounds::estimate (
                StereoPair::select (Log10Bounds::inRange (level, floor), level, StereoPair::broadcast (1.0)));
        };

        // The left levels of two pairs at a time, their bounds serving the
        // right levels too; then the pairs whose right level differs from
        // the left one (with link on there are none) once more on their own.
        const auto leftBounds = [&] (auto&& leftEstimate)
        {
            for (int i = 0; i + 1 < numSamples; i += 2)
            {
                const Pair leftLevels = _mm_unpacklo_pd (load (levels + 2 * i), load (levels + 2 * i + 2));
                Pair low, high;
                bounds (leftLevels, leftEstimate (i, leftLevels), low, high);
                store (lower + 2 * i, _mm_unpacklo_pd (low, low));
                store (lower + 2 * i + 2, _mm_unpackhi_pd (low, low));
                store (upper + 2 * i, _mm_unpacklo_pd (high, high));
                store (upper + 2 * i + 2, _mm_unpackhi_pd (high, high));
            }
        };
        if (path == BlockPath::avx2)
        {
            // The left estimates four at a time first, the same values.
            alignas (16) double leftEstimates[chunkSize];
            Log10Bounds::estimateLeftAvx2 (levels, leftEstimates, numSamples, bassEnhancer.meterFloorGain);
            leftBounds ([&leftEstimates] (int i, Pair) { return load (leftEstimates + i); });
        }
        else
            leftBounds ([&estimateOf] (int, Pair leftLevels) { return estimateOf (leftLevels); });
        int i = numSamples - numSamples % 2;
        const auto boundsOfPair = [&] (int k)
        {
            const Pair level = load (levels + 2 * k);
            Pair low, high;
            bounds (level, estimateOf (level), low, high);
            store (lower + 2 * k, low);
            store (upper + 2 * k, high);
        };
        for (; i < numSamples; ++i)
            boundsOfPair (i);
        for (int k = 0; k < numSamples; ++k)
            if (std::memcmp (levels + 2 * k, levels + 2 * k + 1, sizeof (double)) != 0)
                boundsOfPair (k);

        // The exact values, as meterValue() gives them. With link on both
        // channels usually carry the same level; the left channel's
        // logarithm then serves the right one too.
        valueTracker.processBoundedBlock (lower, upper, numSamples, path,
                                          [this, levels, &meterValues] (int pair)
                                          {
                                              const double leftLevel = levels[2 * pair],
                                                           rightLevel = levels[2 * pair + 1];
                                              const double leftDb = meterDb (leftLevel);
                                              const double rightDb =
                                                  rightLevel == leftLevel ? leftDb : meterDb (rightLevel);
                                              return meterValues (make (leftDb, rightDb));
                                          });
    }
    return false;
}
