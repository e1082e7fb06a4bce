#include "DelayInSamples.h"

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

    delaySamples = (0.001 * delayMs) * sampleRate;
    const int d = static_cast<int> (delaySamples);
    readIndex = writeIndex - d;
    if (readIndex < 0)
        readIndex += bufferLength;
    fraction = delaySamples - d;

    delaySmoother.setSampleRate (sampleRate);
    emptySinceInitialize = true;
}
