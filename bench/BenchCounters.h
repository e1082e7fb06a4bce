#pragma once

#include <benchmark/benchmark.h>

// Reports a run as ns per stereo sample and, for whole-chain runs, as times
// real time at a sample rate.
inline void reportPerSample (benchmark::State& state, int samplesPerIteration, double sampleRate = 0.0)
{
    const double samples = (double) state.iterations() * samplesPerIteration;
    state.SetItemsProcessed ((int64_t) samples);
    state.counters["ns_per_stereo_sample"] =
        benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (sampleRate > 0.0)
        state.counters["x_realtime_48k"] = benchmark::Counter (samples / sampleRate, benchmark::Counter::kIsRate);
}
