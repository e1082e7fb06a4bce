#include "DelayInSamples.h"

#include "StereoPair.h"

#include <algorithm>
#include <cmath>

DelayInSamples::DelayInSamples()
    : delaySmoother (timeGlideMs, 0.0, timeLogConstant)
{
}

void DelayInSamples::initialize (double newSampleRate)
{
    sampleRate = newSampleRate;
    writeIndex = 0;
    readIndex = 0;

    bufferLeft.reset();
    bufferRight.reset();

    bufferLength = static_cast<int> ((bufferMs * sampleRate) * 0.001);
    bufferLeft = std::make_unique<double[]> (static_cast<size_t> (bufferLength));
    bufferRight = std::make_unique<double[]> (static_cast<size_t> (bufferLength));

    delaySamples = samplesAtOnce (delayMs);
    const int d = static_cast<int> (delaySamples);
    readIndex = writeIndex - d;
    if (readIndex < 0)
        readIndex += bufferLength;
    fraction = delaySamples - d;

    // The time is taken at once until the first sample: from here on, so
    // that a time set back to the glide's old value before that sample
    // finds the positions computed above.
    delaySmoother.setCurrentValue (delayMs);
    delaySmoother.setSampleRate (sampleRate);
    emptySinceInitialize = true;
    runLeft = 0.0;
    runRight = 0.0;
    runLength = bufferLength;
}

bool DelayInSamples::processBlockSteady (double* pairs, int numPairs, bool avx2) noexcept
{
    using namespace StereoPair;

    if (numPairs <= 0 || bufferLength <= 0)
        return false;

    const double target = delayMs, current = delaySmoother.current;
    int r = readIndex;
    double delay = delaySamples, frac = fraction;

    if (target != current)
    {
        // A time that a step leaves as it is stays there for the whole block
        // (same value, target and factor); every sample then recomputes the
        // positions from it, as done here once. A time set before the first
        // sample jumps, which the per-sample path does.
        if (emptySinceInitialize || Smoother::step (current, target, delaySmoother.coefficient) != current)
            return false;

        delay = (current * 0.001) * sampleRate;
        const int d = static_cast<int> (delay);
        r = writeIndex - d;
        if (r < 0)
            r += bufferLength;
        frac = delay - d;
    }

    // Per sample the older and newer samples are read before the incoming one
    // is written. Writing the block first reads the same values as long as no
    // later sample of the block writes where an earlier one reads: the read
    // positions lie `distance` and `distance` + 1 behind the write position,
    // so the block must fit into the rest of the buffer. A distance of 0 (a
    // delay below one sample) reads the incoming sample, as written.
    const int length = bufferLength;
    const int distance = writeIndex >= r ? writeIndex - r : writeIndex - r + length;
    if (distance + 1 + numPairs > length)
        return false;

    double* const bufL = bufferLeft.get();
    double* const bufR = bufferRight.get();

    int w = writeIndex;
    for (int i = 0; i < numPairs;)
    {
        const int run = std::min (numPairs - i, length - w);
        for (int k = avx2 ? writeRunAvx2 (pairs + 2 * i, bufL, bufR, w, run) : 0; k < run; ++k)
        {
            bufL[w + k] = pairs[2 * (i + k)];
            bufR[w + k] = pairs[2 * (i + k) + 1];
        }
        i += run;
        w = w + run == length ? 0 : w + run;
    }

    // out = older * fraction + newer * (1 - fraction), lane by lane. Every
    // value read goes to check.note(); reading changes no buffer, so the
    // pairs can be read out again.
    const Pair olderWeight = broadcast (frac), newerWeight = broadcast (1.0 - frac);
    const auto readOut = [&] (auto ops, auto& check)
    {
        using Ops = decltype (ops);
        const auto interpolate = [&] (Pair older, Pair newer)
        {
            check.note (older);
            check.note (newer);
            return Ops::add (Ops::mul (older, olderWeight), Ops::mul (newer, newerWeight));
        };
        int q = r;
        for (int i = 0; i < numPairs;)
        {
            if (q == 0)
            {
                // The older sample wraps to the end of the buffer.
                const Pair newer = make (bufL[0], bufR[0]);
                const Pair older = make (bufL[length - 1], bufR[length - 1]);
                storeUnaligned (pairs + 2 * i, interpolate (older, newer));
                ++i;
                q = length == 1 ? 0 : 1;
                continue;
            }

            const int run = std::min (numPairs - i, length - q);
            int k = avx2 ? readRunAvx2 (bufL, bufR, q, run, frac, 1.0 - frac, pairs + 2 * i) : 0;
            for (; k + 2 <= run; k += 2)
            {
                const Pair outL = interpolate (loadUnaligned (bufL + q + k - 1), loadUnaligned (bufL + q + k));
                const Pair outR = interpolate (loadUnaligned (bufR + q + k - 1), loadUnaligned (bufR + q + k));
                storeUnaligned (pairs + 2 * (i + k), _mm_unpacklo_pd (outL, outR));
                storeUnaligned (pairs + 2 * (i + k + 1), _mm_unpackhi_pd (outL, outR));
            }
            for (; k < run; ++k)
            {
                const Pair newer = make (bufL[q + k], bufR[q + k]);
                const Pair older = make (bufL[q + k - 1], bufR[q + k - 1]);
                storeUnaligned (pairs + 2 * (i + k), interpolate (older, newer));
            }
            i += run;
            q = q + run == length ? 0 : q + run;
        }
        return q;
    };

    NoCheck noCheck;
#if HALVERN_FLUSH_IN_SOFTWARE
    // Where both weights are clear, the plain operations give the emulated
    // ones' bits for values that are all clear (StereoPair::SmallValues);
    // otherwise the block is read out again on the emulated ones.
    // Values that are not clear at the read-out's first position or in the
    // block's last pair (a tail on its way to zero) take the emulated ones
    // at once.
    int q = -1;
    SmallValues check;
    check.note (make (bufL[r], bufR[r]));
    check.note (loadUnaligned (pairs + 2 * (numPairs - 1)));
    if (check.allClear() && SmallValues::coefficientClear (frac) && SmallValues::coefficientClear (1.0 - frac))
    {
        q = readOut (PlainOps{}, check);
        if (! check.allClear())
            q = -1;
    }
    if (q < 0)
        q = readOut (FlushedOps{}, noCheck);
#else
    const int q = readOut (FlushedOps{}, noCheck);
#endif

    writeIndex = w;
    readIndex = q;
    delaySamples = delay;
    fraction = frac;
    emptySinceInitialize = false;
    return true;
}
