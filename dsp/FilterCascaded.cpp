#include "FilterCascaded.h"

#include <algorithm>

FilterCascaded::FilterCascaded()
    : slopeGains{ Smoother (slopeGlideMs, 0.0), Smoother (slopeGlideMs, 0.0), Smoother (slopeGlideMs, 0.0),
                  Smoother (slopeGlideMs, 0.0) }
{
}

void FilterCascaded::setResponse (Response response)
{
    const int sectionType = response == Response::LowPass ? Filter::LowPass : Filter::HighPass;

    for (auto& s : sections)
    {
        s.type = sectionType;
        s.calculateCoefficients();
    }

    firstOrder.type = response == Response::LowPass ? FirstOrderFilter::LowPass : FirstOrderFilter::HighPass;
    firstOrder.calculateCoefficients();
}

void FilterCascaded::setFrequency (double hz)
{
    // The sections cannot go above Nyquist; the first-order section's
    // bilinear design accepts any frequency.
    for (auto& s : sections)
    {
        s.frequency = std::min (hz, s.sampleRate * 0.5);
        s.calculateCoefficients();
    }

    firstOrder.frequency = hz;
    firstOrder.calculateCoefficients();
}

void FilterCascaded::initialize (double sampleRate)
{
    for (auto& g : slopeGains)
        g.setSampleRate (sampleRate);

    for (auto& s : sections)
    {
        s.sampleRate = sampleRate;
        s.clearState();
        s.calculateCoefficients();
    }

    firstOrder.sampleRate = sampleRate;
    firstOrder.clearState();
    firstOrder.calculateCoefficients();
}
