// Per-sample cost of the processing building blocks, in ns per stereo sample
// (the "time" column: each iteration is one block of 512 stereo samples, and
// items_per_second counts stereo samples).

#include "dsp/BlockPath.h"
#include "dsp/DelayInSamples.h"
#include "dsp/Filter.h"
#include "dsp/FilterCascaded.h"
#include "dsp/Smoother.h"

#include "BenchCounters.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

// Two sines at 0.0123 and 0.31 radians per sample, about 94 Hz and 2370 Hz at 48 kHz, so the
// signal has content on both sides of the 120 Hz cutoff used below. The sum stays within 0.75.
std::vector<double> testSignal()
{
    std::vector<double> x (blockSize);
    for (int i = 0; i < blockSize; ++i)
        x[(size_t) i] = 0.5 * std::sin (i * 0.0123) + 0.25 * std::sin (i * 0.31);
    return x;
}

template <typename Processor>
void runStereo (benchmark::State& state, Processor& p)
{
    // Computed before the loop, so no sine is timed.
    const auto x = testSignal();
    double sink = 0.0;
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            double l = x[(size_t) i], r = -x[(size_t) i];
            p.process (l, r);
            // Summing the outputs into a value passed to DoNotOptimize keeps the compiler from
            // dropping the processing as unused.
            sink += l + r;
        }
        benchmark::DoNotOptimize (sink);
    }
    reportPerSample (state, blockSize);
}

void BM_Filter (benchmark::State& state)
{
    Filter f;
    f.type = Filter::LowPass;
    f.frequency = 120.0;
    f.sampleRate = sampleRate;
    // Runs after the fields are set and before the timed loop, so the timing covers filtering
    // alone.
    f.calculateCoefficients();
    runStereo (state, f);
}

// The per-sample and block benchmarks share this setup, so their times compare the same filter
// settings.
FilterCascaded makeCascade()
{
    FilterCascaded f;
    f.setResponse (FilterCascaded::Response::LowPass);
    f.setSlope (2);
    f.setFrequency (120.0);
    f.initialize (sampleRate);
    return f;
}

DelayInSamples makeDelay()
{
    // At 48 kHz, 50 ms is 2400 samples, longer than one 512-sample block.
    DelayInSamples d;
    d.delayMs = 50.0;
    d.initialize (sampleRate);
    return d;
}

void BM_FilterCascaded (benchmark::State& state)
{
    auto f = makeCascade();
    runStereo (state, f);
}

void BM_DelayInSamples (benchmark::State& state)
{
    auto d = makeDelay();
    runStereo (state, d);
}

void BM_Smoother (benchmark::State& state)
{
    Smoother s (20.0, 0.0);
    s.setSampleRate (sampleRate);
    double sink = 0.0;
    double target = 1.0;
    for (auto _ : state)
    {
        // The first block heads for -1, the next for 1, and so on. A block lasts about 10.7 ms at
        // 48 kHz.
        target = -target; // keeps the smoother gliding
        for (int i = 0; i < blockSize; ++i)
            sink += s.getNextValue (target);
        benchmark::DoNotOptimize (sink);
    }
    reportPerSample (state, blockSize);
}
} // namespace

BENCHMARK (BM_Filter);
BENCHMARK (BM_FilterCascaded);
BENCHMARK (BM_DelayInSamples);
BENCHMARK (BM_Smoother);

namespace
{
// Times `process (pairs, count)` on blocks of the test signal in stereo pairs
// (the right channel inverted).
template <typename Process>
void runStereoBlocks (benchmark::State& state, Process&& process)
{
    const auto x = testSignal();
    // Interleaved left and right, 1024 doubles. The alignment puts each pair on a 16-byte
    // boundary, the size of one SSE2 register.
    alignas (16) double pairs[2 * blockSize];
    double sink = 0.0;
    for (auto _ : state)
    {
        // Refilled in each iteration because the block is processed in place; otherwise the output
        // would become the next input. This copy is part of the measured time.
        for (int i = 0; i < blockSize; ++i)
        {
            pairs[2 * i] = x[(size_t) i];
            pairs[2 * i + 1] = -x[(size_t) i];
        }
        process (pairs, blockSize);
        sink += pairs[0] + pairs[2 * blockSize - 1];
        benchmark::DoNotOptimize (sink);
    }
    reportPerSample (state, blockSize);
}

template <typename Processor>
void runStereoBlock (benchmark::State& state, Processor& p)
{
    // Names no path, unlike BM_FilterCascadedBlockPath, which passes one explicitly.
    runStereoBlocks (state, [&p] (double* pairs, int count) { p.processBlock (pairs, count); });
}

void BM_FilterCascadedBlock (benchmark::State& state)
{
    auto f = makeCascade();
    runStereoBlock (state, f);
}

// One cascaded filter's block path as the chain runs it, with flush-to-zero
// on, on each path the machine can run (argument: 0 SSE2, 1 AVX2).
void BM_FilterCascadedBlockPath (benchmark::State& state)
{
    const unsigned int csr = _mm_getcsr();
    // Sets flush-to-zero (bit 15) and denormals-are-zero (bit 6), leaving the other control bits
    // as they were.
    _mm_setcsr (csr | 0x8040);
    const BlockPath path = state.range (0) == 0 ? BlockPath::sse2 : BlockPath::avx2;
    // Checked before any filtering, since AVX2 instructions fault on a CPU that lacks them.
    if (! BlockPaths::canRun (path))
    {
        // The control register belongs to the thread, so the early return must restore it too, or
        // later benchmarks would run with changed rounding of tiny values.
        _mm_setcsr (csr);
        state.SkipWithError ("path not available on this machine");
        return;
    }

    auto f = makeCascade();
    runStereoBlocks (state, [&f, path] (double* pairs, int count) { f.processBlock (pairs, count, path); });
    _mm_setcsr (csr);
}

void BM_DelayInSamplesBlock (benchmark::State& state)
{
    auto d = makeDelay();
    runStereoBlock (state, d);
}
} // namespace

BENCHMARK (BM_FilterCascadedBlock);
BENCHMARK (BM_FilterCascadedBlockPath)->Arg (0)->Arg (1);
BENCHMARK (BM_DelayInSamplesBlock);
