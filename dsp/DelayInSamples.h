#pragma once

#include "BlockPath.h"
#include "Flush.h"
#include "Smoother.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

// Stereo delay with a gliding time in ms and linear interpolation between
// neighbouring samples. initialize() is the only operation that allocates.
// From initialize() until the first processed sample the buffers hold only
// zeros, so a time set in between is taken at once instead of glided: the
// delay then starts at exactly the time its owner reports, and nothing
// audible can jump.
// With `wholeSamples` set, a time taken at once (in initialize() or on that
// first sample) is rounded to the nearest whole number of samples: the delay
// is then an exact copy of its input, not an interpolation, for an owner
// whose time is a whole number of samples in ms (which that time in ms,
// turned into samples, may miss by a rounding error). Glides interpolate as
// always.
class DelayInSamples
{
public:
    static constexpr double bufferMs = 200.0;
    static constexpr double timeGlideMs = 250.0;
    // About 63 % of a change is covered in the glide time.
    static constexpr double timeLogConstant = -1.00239343;

    DelayInSamples();

    void initialize (double newSampleRate);

    void process (double& left, double& right) noexcept
    {
        const double pair[2] = { left, right };
        noteWritten (pair, 1, 1);
        Cursor c (*this);
        c.step (left, right, bufferLeft.get(), bufferRight.get());
        c.storeTo (*this);
    }

    // The same as process() on every pair of an interleaved block, with the
    // read and write positions held in registers across the block; on the
    // AVX2 path a steady time moves four samples per vector operation.
    void processBlock (double* pairs, int numPairs, BlockPath path = BlockPath::sse2) noexcept
    {
        if (numPairs <= 0)
            return;

        // The run of equal pairs at the end of the block.
        const double* const last = pairs + 2 * (numPairs - 1);
        int run = 1;
        while (run < numPairs && sameBits (pairs[2 * (numPairs - 1 - run)], last[0]) &&
               sameBits (pairs[2 * (numPairs - 1 - run) + 1], last[1]))
            ++run;
        noteWritten (last, run, numPairs);

        if (processBlockSteady (pairs, numPairs, path == BlockPath::avx2))
            return;

        Cursor c (*this);
        double* const bufL = bufferLeft.get();
        double* const bufR = bufferRight.get();

        for (int i = 0; i < numPairs; ++i)
            c.step (pairs[2 * i], pairs[2 * i + 1], bufL, bufR);

        c.storeTo (*this);
    }

    // The delay in samples for a time in ms taken at once (see above).
    double samplesAtOnce (double ms) const noexcept
    {
        const double samples = (ms * 0.001) * sampleRate;
        return wholeSamples ? std::round (samples) : samples;
    }

    double sampleRate = 44100.0;
    double delayMs = 0.0;
    bool wholeSamples = false;
    double delaySamples = 0.0;
    double fraction = 0.0;
    std::unique_ptr<double[]> bufferLeft;
    std::unique_ptr<double[]> bufferRight;
    int bufferLength = 0;
    int writeIndex = 0;
    int readIndex = 0;
    Smoother delaySmoother;
    // True from initialize() until the first processed sample.
    bool emptySinceInitialize = false;
    // The pair written last and how many times in a row it was written, up
    // to bufferLength: at bufferLength both buffers hold nothing else.
    double runLeft = 0.0, runRight = 0.0;
    int runLength = 0;

    // True when the buffers hold nothing but the pair (left, right), bit for
    // bit, and the time does not move: while that pair keeps coming in, every
    // output is then steadyOutput() and only the positions change.
    bool restsOn (double left, double right) const noexcept
    {
        return runLength >= bufferLength && bufferLength > 0 && sameBits (runLeft, left) &&
               sameBits (runRight, right) &&
               (delayMs == delaySmoother.current ||
                (! emptySinceInitialize &&
                 Smoother::step (delaySmoother.current, delayMs, delaySmoother.coefficient) == delaySmoother.current));
    }

    // The output while restsOn(): the older and the newer sample are both
    // the run's pair, at the fraction the time gives.
    void steadyOutput (double& left, double& right) const noexcept
    {
        double f = fraction;
        if (delayMs != delaySmoother.current)
        {
            const double d = (delaySmoother.current * 0.001) * sampleRate;
            f = d - static_cast<int> (d);
        }
        left = runLeft * f + runLeft * (1.0 - f);
        right = f * runRight + (1.0 - f) * runRight;
    }

    // processBlock() on numPairs pairs of the run's pair while restsOn(),
    // without writing the output: the positions move on, and the buffers
    // already hold what the block would write.
    void skipRestingBlock (int numPairs) noexcept
    {
        if (delayMs != delaySmoother.current)
        {
            // A time stopped short of its target: every sample recomputes the
            // positions from it, as here once.
            delaySamples = (delaySmoother.current * 0.001) * sampleRate;
            const int d = static_cast<int> (delaySamples);
            readIndex = writeIndex - d < 0 ? writeIndex - d + bufferLength : writeIndex - d;
            fraction = delaySamples - d;
        }
        writeIndex = (writeIndex + numPairs) % bufferLength;
        readIndex = (readIndex + numPairs) % bufferLength;
        emptySinceInitialize = false;
    }

private:
    static bool sameBits (double a, double b) noexcept { return std::memcmp (&a, &b, sizeof a) == 0; }

    // Notes the pairs written: the pair `last` closed a run of `run` equal
    // pairs among the `written` ones.
    void noteWritten (const double* last, int run, int written) noexcept
    {
        const bool continues = run == written && sameBits (last[0], runLeft) && sameBits (last[1], runRight);
        runLength = continues ? std::min (bufferLength, runLength + written) : std::min (bufferLength, run);
        runLeft = last[0];
        runRight = last[1];
    }

    // processBlock() for a time that does not move during the block, when
    // the block is short enough against the buffer: writes the whole block
    // into the buffers first, then reads it back, two samples per vector
    // operation. Returns false, having changed nothing, where it does not
    // apply.
    bool processBlockSteady (double* pairs, int numPairs, bool avx2) noexcept;

    // The two runs of processBlockSteady() four samples at a time in AVX2
    // registers (only where the CPU has AVX2): `count` pairs into the
    // buffers from position w on, and `count` interpolated pairs out of them
    // from position q on (q >= 1, no wrap within either run). Returns how
    // many pairs it did, a multiple of four; the caller does the rest.
    static int writeRunAvx2 (const double* pairs, double* left, double* right, int w, int count) noexcept;
    static int readRunAvx2 (const double* left, const double* right, int q, int count, double olderWeight,
                            double newerWeight, double* pairs) noexcept;

    // The state that changes per sample, copied out of the object so that
    // writes to the buffers cannot alias it.
    struct Cursor
    {
        explicit Cursor (const DelayInSamples& d) noexcept
            : target (d.delayMs)
            , current (d.delaySmoother.current)
            , coefficient (d.delaySmoother.coefficient)
            , rate (d.sampleRate)
            , delaySamples (d.delaySamples)
            , fraction (d.fraction)
            , length (d.bufferLength)
            , writeIndex (d.writeIndex)
            , readIndex (d.readIndex)
            , jump (d.emptySinceInitialize)
            , atOnce (d.samplesAtOnce (d.delayMs))
        {
        }

        void step (double& left, double& right, double* bufL, double* bufR) noexcept
        {
            int r;

            if (target != current && ! settled)
            {
                const double next = jump ? target : Smoother::step (current, target, coefficient);
                // A step that leaves the time as it is repeats forever, and
                // the positions computed from it then advance exactly as on
                // the path below.
                settled = next == current;
                current = next;
                delaySamples = jump ? atOnce : (current * 0.001) * rate;
                const int d = static_cast<int> (delaySamples);
                r = writeIndex - d;
                if (r < 0)
                {
                    r += length;
                    readIndex = r;
                }
                fraction = delaySamples - d;
            }
            else
            {
                r = readIndex;
            }

            const int p = r > 0 ? r : length;

            const bool belowOneSample = r == writeIndex;
            const double newerL = belowOneSample ? left : bufL[r];
            const double newerR = belowOneSample ? right : bufR[r];
            const double olderL = bufL[p - 1];
            const double olderR = bufR[p - 1];

            // (Flush::result: what the desktop's flush-to-zero does to each
            // operation, where the machine has no such mode.)
            const double outL = Flush::result (Flush::result (olderL * fraction) +
                                               Flush::result (newerL * (1.0 - fraction)));
            const double outR = Flush::result (Flush::result (fraction * olderR) +
                                               Flush::result ((1.0 - fraction) * newerR));

            bufL[writeIndex] = left;
            bufR[writeIndex] = right;

            writeIndex = writeIndex + 1 == length ? 0 : writeIndex + 1;
            readIndex = r + 1 == length ? 0 : r + 1;

            left = outL;
            right = outR;
            jump = false;
        }

        void storeTo (DelayInSamples& d) const noexcept
        {
            d.delaySmoother.current = current;
            d.delaySamples = delaySamples;
            d.fraction = fraction;
            d.writeIndex = writeIndex;
            d.readIndex = readIndex;
            d.emptySinceInitialize = jump;
        }

        const double target;
        double current;
        const double coefficient;
        const double rate;
        double delaySamples;
        double fraction;
        const int length;
        int writeIndex;
        int readIndex;
        bool jump;
        const double atOnce;
        bool settled = false;
    };
};
