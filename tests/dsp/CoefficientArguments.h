#pragma once

#include "dsp/BassEnhancer.h"
#include "dsp/CorrectlyRounded.h"
#include "dsp/DelayInSamples.h"
#include "dsp/Filter.h"
#include "dsp/FilterCascaded.h"
#include "dsp/Smoother.h"
#include "dsp/ValueTracker.h"
#include "engine/ParameterIds.h"
#include "engine/ParameterTable.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Every argument that the coefficient computations pass to the correctly
// rounded functions, for every legal parameter value at every supported
// sample rate, computed with the same double operations in the same order
// as the code that computes them (the place is named at each). The MPFR test
// and the digest test both check these.
namespace CoefficientArguments
{
// The rates the plug-in is tested at (tests/processor/DryPathLatencyTest.cpp);
// 44100 Hz is also every filter's and smoother's rate before the first
// prepare.
inline const std::vector<double>& sampleRates()
{
    static const std::vector<double> rates{ 8000.0,  11025.0, 16000.0, 22050.0,  32000.0,  37800.0,  44100.0, 47250.0,
                                            48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0 };
    return rates;
}

// A parameter's legal values: start + step * j in float, for each j the
// snapping floor (ParameterQueue::legalValue, JUCE's
// NormalisableRange::snapToLegalValue) can give, clamped to the end; as the
// mapping receives them, widened to double.
inline std::vector<double> legalValues (const char* id)
{
    const auto& p = *ParameterTable::find (id);
    const int last = (int) std::floor ((p.end - p.start) / p.step + 0.5f);
    std::vector<double> values;
    for (int j = 0; j <= last; ++j)
        values.push_back ((double) std::min (p.start + p.step * (float) j, p.end));
    return values;
}

// Sorted, each value once (by value; no argument here is -0 or NaN).
inline std::vector<double> distinct (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    v.erase (std::unique (v.begin(), v.end()), v.end());
    return v;
}

// exp10: ParameterMapping's decibelsToGain (input and output gain) and the
// boost gain. (Filter's Peak and shelf gain, 10^(gainDb / 40), is never
// computed: the cascades use only low- and high-pass sections.)
inline std::vector<double> exp10Arguments()
{
    std::vector<double> args;
    for (const char* id : { ParameterIds::input, ParameterIds::output })
        for (const double dB : legalValues (id))
            args.push_back (dB / 20.0);
    for (const double v : legalValues (ParameterIds::boost))
    {
        const double b = v / 100.0;
        args.push_back ((36.0 * b) / 20.0);
    }
    return distinct (args);
}

// The tone values the mapping stores (BassEnhancer::tone starts at 1).
inline std::vector<double> toneValues()
{
    std::vector<double> tones{ BassEnhancer().tone };
    for (const double v : legalValues (ParameterIds::tone))
        tones.push_back (v / 100.0);
    return tones;
}

// exp2: the tone low-pass's frequency factor (ParameterMapping, frequency
// and tone).
inline std::vector<double> exp2Arguments()
{
    std::vector<double> args;
    for (const double tone : toneValues())
        args.push_back (2.0 * tone + 1.0);
    return distinct (args);
}

// Every frequency a cascade is set to: Filter's and FirstOrderFilter's
// starting 1000 Hz, BassEnhancer's starting 100 Hz, the frequency
// parameter's values (band low- and high-pass) and the tone low-pass's
// 2^(2 tone + 1) * frequency, with BassEnhancer's starting frequency among
// them.
inline std::vector<double> cascadeFrequencies()
{
    std::vector<double> hz{ Filter().frequency, FirstOrderFilter().frequency, 100.0 };
    std::vector<double> bands = legalValues (ParameterIds::frequency);
    hz.insert (hz.end(), bands.begin(), bands.end());
    bands.push_back (BassEnhancer().frequency);
    for (const double tone : toneValues())
        for (const double f : bands)
            hz.push_back (CorrectlyRounded::exp2 (2.0 * tone + 1.0) * f);
    return distinct (hz);
}

// sin and cos: w0 of Filter::calculateCoefficients (frequency limited to
// Nyquist by FilterCascaded::setFrequency) and of
// FirstOrderFilter::calculateCoefficients (not limited).
inline std::vector<double> sinCosArguments()
{
    const auto hz = cascadeFrequencies();
    std::vector<double> args;
    for (const double rate : sampleRates())
        for (const double f : hz)
        {
            args.push_back (6.283185307179586 * std::min (f, rate * 0.5) / rate);
            args.push_back (6.283185307179586 * f / rate);
        }
    return distinct (args);
}

// sinh: Filter::effectiveQ of the sections' quality (never changed from
// Filter's default; the shelf quality is never computed, as above).
inline std::vector<double> sinhArguments()
{
    return { Filter::bandwidthConstant * (1.0 / Filter().q) };
}

// exp: glideCoefficient's exponent for every smoother's time and log
// constant: the gain, link and solo glides, the slope blends, the delay
// time, the meter's release and the drive's attack and release (x and 5x);
// a time of 0 computes nothing.
inline std::vector<double> expArguments()
{
    struct Glide
    {
        double timeMs, logConstant;
    };
    std::vector<Glide> glides{ { BassEnhancer::gainGlideMs, Smoother::onePercentLeft },
                               { FilterCascaded::slopeGlideMs, Smoother::onePercentLeft },
                               { DelayInSamples::timeGlideMs, DelayInSamples::timeLogConstant },
                               { ValueTracker::releaseMs, Smoother::onePercentLeft } };
    for (const double v : legalValues (ParameterIds::drive))
    {
        const double x = ((v / 100.0) * (v / 100.0)) * 0.5;
        glides.push_back ({ x, Smoother::onePercentLeft });
        glides.push_back ({ 5.0 * x, Smoother::onePercentLeft });
    }

    std::vector<double> args;
    for (const double rate : sampleRates())
        for (const auto& g : glides)
            if (g.timeMs != 0.0)
                args.push_back (g.logConstant / ((g.timeMs * 0.001) * rate));
    return distinct (args);
}

struct Function
{
    const char* name;
    double (*compute) (double);
    std::vector<double> arguments;
};

// All five functions with their arguments (cos shares sin's).
inline std::vector<Function> all()
{
    const auto sinCos = sinCosArguments();
    return { { "sin", CorrectlyRounded::sin, sinCos },
             { "cos", CorrectlyRounded::cos, sinCos },
             { "sinh", CorrectlyRounded::sinh, sinhArguments() },
             { "exp", CorrectlyRounded::exp, expArguments() },
             { "exp2", CorrectlyRounded::exp2, exp2Arguments() },
             { "exp10", CorrectlyRounded::exp10, exp10Arguments() } };
}
} // namespace CoefficientArguments
