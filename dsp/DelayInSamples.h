#pragma once

#include "Smoother.h"

#include <memory>

// Stereo delay with a gliding time in ms and linear interpolation between
// neighbouring samples. initialize() is the only operation that allocates.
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
        int r;

        if (delayMs != delaySmoother.current)
        {
            const double current = delaySmoother.getNextValue (delayMs);
            delaySamples = (current * 0.001) * sampleRate;
            const int d = static_cast<int> (delaySamples);
            r = writeIndex - d;
            if (r < 0)
            {
                r += bufferLength;
                readIndex = r;
            }
            fraction = delaySamples - d;
        }
        else
        {
            r = readIndex;
        }

        const int p = r > 0 ? r : bufferLength;
        double* const bufL = bufferLeft.get();
        double* const bufR = bufferRight.get();

        const bool belowOneSample = r == writeIndex;
        const double newerL = belowOneSample ? left : bufL[r];
        const double newerR = belowOneSample ? right : bufR[r];
        const double olderL = bufL[p - 1];
        const double olderR = bufR[p - 1];

        const double outL = olderL * fraction + newerL * (1.0 - fraction);
        const double outR = fraction * olderR + (1.0 - fraction) * newerR;

        bufL[writeIndex] = left;
        bufR[writeIndex] = right;

        writeIndex = writeIndex + 1 == bufferLength ? 0 : writeIndex + 1;
        readIndex = r + 1 == bufferLength ? 0 : r + 1;

        left = outL;
        right = outR;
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
};
