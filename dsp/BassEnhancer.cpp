#include "BassEnhancer.h"

BassEnhancer::BassEnhancer()
{
    bandLowPass.setResponse (FilterCascaded::Response::LowPass);
    bandHighPass.setResponse (FilterCascaded::Response::HighPass);
    toneLowPass.setResponse (FilterCascaded::Response::LowPass);

    for (auto* f : { &bandLowPass, &bandHighPass, &toneLowPass })
    {
        f->setSlope (2);
        f->setFrequency (100.0);
    }

    dryDelay.delayMs = std::trunc (positionOffsetMs);
    wetDelay.delayMs = std::trunc (positionOffsetMs);
}

void BassEnhancer::initialize (double sampleRate)
{
    slewLeft.setSampleRate (sampleRate);
    slewRight.setSampleRate (sampleRate);

    bandLowPass.initialize (sampleRate);
    bandHighPass.initialize (sampleRate);
    toneLowPass.initialize (sampleRate);

    boostSmoother.setSampleRate (sampleRate);
    linkSmoother.setSampleRate (sampleRate);
    drySmoother.setSampleRate (sampleRate);

    dryDelay.initialize (sampleRate);
    wetDelay.initialize (sampleRate);
}
