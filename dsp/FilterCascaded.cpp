/*
 * Keeps the four second-order sections and the first-order section on matching settings, so that
 * the blend mixes outputs of one response and cutoff. Each setter writes its setting to all
 * sections first and then recalculates, because the shared calculation compares them with section
 * 0. The cutoff cap uses the stored rate, so initialize() belongs before setFrequency().
 */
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
        s.type = sectionType;
    calculateSectionCoefficients();

    // The two filter classes number their types differently (low-pass is 3 there, 1 here), so
    // sectionType cannot be reused.
    firstOrder.type = response == Response::LowPass ? FirstOrderFilter::LowPass : FirstOrderFilter::HighPass;
    firstOrder.calculateCoefficients();
}

void FilterCascaded::setFrequency (double hz)
{
    // The sections cannot go above Nyquist; the first-order section's
    // bilinear design accepts any frequency.
    for (auto& s : sections)
        s.frequency = std::min (hz, s.sampleRate * 0.5);
    calculateSectionCoefficients();

    // Below Nyquist the first-order section's w0 is the sections'.
    firstOrder.angle = sections[0].angle;
    // Stays uncapped: at 44100 Hz, 30000 leaves the sections at 22050 and this one at 30000.
    firstOrder.frequency = hz;
    firstOrder.calculateCoefficients();
}

void FilterCascaded::setFrequency (double hz, const FilterCascaded& atTheSameFrequency)
{
    sections[0].angle = atTheSameFrequency.sections[0].angle;
    setFrequency (hz);
}

void FilterCascaded::initialize (double sampleRate)
{
    for (auto& g : slopeGains)
        g.setSampleRate (sampleRate);

    for (auto& s : sections)
    {
        s.sampleRate = sampleRate;
        s.clearState();
    }
    calculateSectionCoefficients();

    firstOrder.sampleRate = sampleRate;
    firstOrder.clearState();
    firstOrder.calculateCoefficients();
}

void FilterCascaded::calculateSectionCoefficients()
{
    const Filter& first = sections[0];
    sections[0].calculateCoefficients();
    for (size_t k = 1; k < sections.size(); ++k)
    {
        Filter& s = sections[k];
        // Has to name every setting that calculateCoefficients() reads; one left out would let a
        // section take coefficients that do not fit it. A NaN setting never matches, so that
        // section computes its own.
        const bool sameSettings = s.type == first.type && s.frequency == first.frequency && s.q == first.q &&
                                  s.gainDb == first.gainDb && s.sampleRate == first.sampleRate;
        if (! sameSettings)
        {
            s.calculateCoefficients();
            continue;
        }
        s.b0 = first.b0;
        s.b1 = first.b1;
        s.b2 = first.b2;
        s.a1 = first.a1;
        s.a2 = first.a2;
    }
}
