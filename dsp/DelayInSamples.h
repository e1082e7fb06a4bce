#pragma once

#include "Smoother.h"

#include <memory>

// Stereo delay with a gliding time in ms and linear interpolation between
// neighbouring samples. initialize() is the only operation that allocates.
// From initialize() until the first processed sample the buffers hold only
// zeros, so a time set in between is taken at once instead of glided: the
// delay then starts at exactly the time its owner reports, and nothing
// audible can jump.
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
        Cursor c (*this);
        c.step (left, right, bufferLeft.get(), bufferRight.get());
        c.storeTo (*this);
    }

    // The same as process() on every pair of an interleaved block, with the
    // read and write positions held in registers across the block.
    void processBlock (double* pairs, int numPairs) noexcept
    {
        Cursor c (*this);
        double* const bufL = bufferLeft.get();
        double* const bufR = bufferRight.get();

        for (int i = 0; i < numPairs; ++i)
            c.step (pairs[2 * i], pairs[2 * i + 1], bufL, bufR);

        c.storeTo (*this);
    }

    double sampleRate = 44100.0;
    double delayMs = 0.0;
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

private:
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
                delaySamples = (current * 0.001) * rate;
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

            const double outL = olderL * fraction + newerL * (1.0 - fraction);
            const double outR = fraction * olderR + (1.0 - fraction) * newerR;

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
        bool settled = false;
    };
};
