// Cost of the coefficient computations that run when a parameter changes
// (once per block at most, never per sample), in ns per change: each
// iteration alternates between two legal values so that every call computes.

#include "dsp/BassEnhancer.h"
#include "dsp/CoefficientArguments.h"
#include "dsp/CorrectlyRoundedFast.h"
#include "dsp/CorrectlyRoundedLevels.h"
#include "dsp/FilterCascaded.h"
#include "dsp/Smoother.h"
#include "engine/ParameterIds.h"
#include "engine/ParameterMapping.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;

// A cascade's new frequency: sin and cos for five sections, sinh for four.
void BM_CascadeSetFrequency (benchmark::State& state)
{
    FilterCascaded f;
    f.setResponse (FilterCascaded::Response::LowPass);
    f.initialize (sampleRate);
    double hz = 120.0;
    for (auto _ : state)
    {
        f.setFrequency (hz);
        hz = hz == 120.0 ? 121.0 : 120.0;
        benchmark::DoNotOptimize (f.sections[0].b0);
    }
}

void BM_GlideCoefficient (benchmark::State& state)
{
    double ms = 20.0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (glideCoefficient (ms, sampleRate, Smoother::onePercentLeft));
        ms = ms == 20.0 ? 21.0 : 20.0;
    }
}

// One parameter change through the mapping, as the chain applies it.
void runMapping (benchmark::State& state, const char* id, double a, double b)
{
    double inputGain = 1.0, outputGain = 1.0;
    BassEnhancer enhancer;
    enhancer.initialize (sampleRate);
    const ParameterMapping::Targets targets{ inputGain, outputGain, enhancer };
    double v = a;
    for (auto _ : state)
    {
        ParameterMapping::apply (id, v, targets);
        v = v == a ? b : a;
        benchmark::DoNotOptimize (inputGain);
        benchmark::DoNotOptimize (enhancer.boostGain);
    }
}

void BM_MapInputGain (benchmark::State& state)
{
    runMapping (state, ParameterIds::input, -6.1999998092651367, 3.2999999523162842);
}
void BM_MapBoost (benchmark::State& state)
{
    runMapping (state, ParameterIds::boost, 37.0, 64.0);
}
void BM_MapDrive (benchmark::State& state)
{
    runMapping (state, ParameterIds::drive, 37.0, 64.0);
}
void BM_MapTone (benchmark::State& state)
{
    runMapping (state, ParameterIds::tone, 37.0, 64.0);
}
void BM_MapFrequency (benchmark::State& state)
{
    runMapping (state, ParameterIds::frequency, 90.0, 170.0);
}

// One correctly rounded function, ns per call, for each path:
// - typical: the function as the coefficients call it, cycling through
//   every coefficient argument it gets (sin: sinCos, as the filters call it);
// - hard: the same on an argument whose value lies within about 2^-100 of a
//   rounding boundary, which the double-double attempt leaves to the wide
//   path (its attempt, then the wide path's 128 or, for sin and sinh
//   there, 256 bits);
// - wide128, wide256, wide512: each precision of the wide path alone on
//   the typical arguments (the hardest arguments known take all three after
//   the attempt: their sum is the worst case).
namespace Cr = CorrectlyRounded::detail;

struct FunctionUnderTest
{
    const char* name;
    double (*levels) (double, Cr::FirstLevel);
    bool (*fast) (double, double&, Cr::FastPath::Products);
    std::vector<double> typical;
    double hard;
};

double sinCosSum (double x, Cr::FirstLevel first)
{
    double s = 0.0, c = 0.0;
    Cr::sinCos (x, s, c, first);
    return s + c;
}

bool fastSinCos (double x, double& out, Cr::FastPath::Products products)
{
    double s = 0.0, c = 0.0;
    const auto d = Cr::FastPath::sinCos (x, s, c, products);
    out = s + c;
    return d.sin && d.cos;
}

const FunctionUnderTest& functionUnderTest (int index)
{
    static const FunctionUnderTest functions[] = {
        { "sinCos", sinCosSum, fastSinCos, CoefficientArguments::sinCosArguments(), std::cbrt (3.0 * 0x1p-78) },
        { "sinh", Cr::sinh, Cr::FastPath::sinh, { 0.34657359027997264 }, std::cbrt (3.0 * 0x1p-78) },
        { "exp", Cr::exp, Cr::FastPath::exp, CoefficientArguments::expArguments(), 3.0 * 0x1p-53 },
        { "exp2", Cr::exp2, Cr::FastPath::exp2, CoefficientArguments::exp2Arguments(),
          3.0 * 0x1p-53 / 0.6931471805599453 },
        { "exp10", Cr::exp10, Cr::FastPath::exp10, CoefficientArguments::exp10Arguments(),
          3.0 * 0x1p-53 / 2.302585092994046 },
    };
    return functions[index];
}

void BM_CorrectlyRounded (benchmark::State& state)
{
    const auto& f = functionUnderTest ((int) state.range (0));
    const int path = (int) state.range (1);
    static const Cr::FirstLevel levels[] = { Cr::FirstLevel::doubleDouble, Cr::FirstLevel::doubleDouble,
                                             Cr::FirstLevel::fast, Cr::FirstLevel::slow, Cr::FirstLevel::slowest };
    const auto level = levels[path];
    std::vector<double> args = path == 1 ? std::vector<double>{ f.hard } : f.typical;
    double unused = 0.0;
    if (path == 1 && f.fast (f.hard, unused, Cr::FastPath::Products::fastest))
    {
        state.SkipWithError ("the hard argument is decided by the double-double attempt");
        return;
    }
    static const char* const pathNames[] = { "typical", "hard", "wide128", "wide256", "wide512" };
    state.SetLabel (std::string (f.name) + " " + pathNames[path]);
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (f.levels (args[i], level));
        i = i + 1 == args.size() ? 0 : i + 1;
    }
}
} // namespace

BENCHMARK (BM_CascadeSetFrequency);
BENCHMARK (BM_GlideCoefficient);
BENCHMARK (BM_MapInputGain);
BENCHMARK (BM_MapBoost);
BENCHMARK (BM_MapDrive);
BENCHMARK (BM_MapTone);
BENCHMARK (BM_MapFrequency);
// Arguments: function (sinCos, sinh, exp, exp2, exp10), path (typical,
// hard, wide128, wide256, wide512).
BENCHMARK (BM_CorrectlyRounded)->ArgsProduct ({ { 0, 1, 2, 3, 4 }, { 0, 1, 2, 3, 4 } });
