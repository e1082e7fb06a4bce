// Cost of the coefficient computations that run when a parameter changes
// (once per block at most, never per sample), in ns per change: each
// iteration alternates between two legal values so that every call computes.

#include "dsp/BassEnhancer.h"
#include "dsp/FilterCascaded.h"
#include "dsp/Smoother.h"
#include "engine/ParameterIds.h"
#include "engine/ParameterMapping.h"

#include <benchmark/benchmark.h>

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
} // namespace

BENCHMARK (BM_CascadeSetFrequency);
BENCHMARK (BM_GlideCoefficient);
BENCHMARK (BM_MapInputGain);
BENCHMARK (BM_MapBoost);
BENCHMARK (BM_MapDrive);
BENCHMARK (BM_MapTone);
BENCHMARK (BM_MapFrequency);
