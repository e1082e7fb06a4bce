// The whole processBlock on 512-sample stereo blocks at 48 kHz with every
// setting at a non-trivial value.

#include "engine/ParameterTable.h"
#include "processor/PluginProcessor.h"
#include "reference/ReferenceChain.h"

#include "BenchCounters.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

void setPlain (Template01AudioProcessor& p, const char* id, float value)
{
    auto* param = p.parameterManager.treeState.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

void configure (Template01AudioProcessor& p)
{
    setPlain (p, "BOOST_ID", 50.0f);
    setPlain (p, "DRIVE_ID", 70.0f);
    setPlain (p, "TONE_ID", 60.0f);
    setPlain (p, "FREQUENCY_ID", 90.0f);
    setPlain (p, "POSITION_ID", 10.0f);
    setPlain (p, "POSITION_ACTIVE_ID", 1.0f);
    setPlain (p, "STYLE_ID", 2.0f);
    setPlain (p, "LINK_ID", 1.0f);
}

void fill (juce::AudioBuffer<float>& buffer, int blockIndex)
{
    for (int i = 0; i < blockSize; ++i)
    {
        const double t = (blockIndex * blockSize + i) / sampleRate;
        buffer.setSample (0, i,
                          (float) (0.5 * std::sin (2.0 * 3.141592653589793 * 55.0 * t) + 0.1 * std::sin (t * 9000.0)));
        buffer.setSample (1, i, (float) (0.4 * std::sin (2.0 * 3.141592653589793 * 82.0 * t)));
    }
}

// The timed call on its own, so that an instruction count (callgrind's
// --toggle-collect='*timedProcessBlock*') takes in exactly the timed blocks.
__attribute__ ((noinline)) void timedProcessBlock (Template01AudioProcessor& p, juce::AudioBuffer<float>& buffer,
                                                   juce::MidiBuffer& midi)
{
    p.processBlock (buffer, midi);
}

void runProcessBlock (benchmark::State& state, BlockPath path)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Template01AudioProcessor p;
    p.blockPath = path;
    p.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    configure (p);
    p.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    int blockIndex = 0;

    // Ten seconds first, so every glide has settled (a slope gain takes
    // about eight seconds to reach 0) and the timed blocks are the steady
    // state of these settings.
    for (; blockIndex < 10 * (int) sampleRate / blockSize; ++blockIndex)
    {
        fill (buffer, blockIndex % 64);
        p.processBlock (buffer, midi);
    }

    for (auto _ : state)
    {
        state.PauseTiming();
        fill (buffer, blockIndex++ % 64);
        state.ResumeTiming();
        timedProcessBlock (p, buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportPerSample (state, blockSize, sampleRate);
    // The share of meter pairs whose exact logarithm was needed.
    state.counters["exact_meter_share"] = (double) p.valueTracker.exactPairsTaken / ((double) blockIndex * blockSize);
}

void BM_ProcessBlock (benchmark::State& state)
{
    runProcessBlock (state, BlockPath::automatic);
}

// The same on the SSE2 path, as on a CPU without AVX2.
void BM_ProcessBlockSse2 (benchmark::State& state)
{
    runProcessBlock (state, BlockPath::sse2);
}

// The same on the software-flush path, the one the WebAssembly build runs
// (web/engine/bench-engine.mjs times that build on this workload).
void BM_ProcessBlockSoftwareFlush (benchmark::State& state)
{
    runProcessBlock (state, BlockPath::softwareFlush);
}

// Digital silence after a second of bass, on the same settings with the tone
// at the argument's percentage: the meter keeps releasing, and once the
// filter tails have died away the enhancer rests and skips its work (the
// benchmark starts after ten seconds of silence; resting_share reports the
// share of skipped samples). At 60 % the tone filter's last sections never
// die away: at the bottom of the normal range the flush of tiny results to 0
// feeds a limit cycle of about 1e-307, which the exact arithmetic keeps, so
// the chain never rests; at 30 % it does.
void BM_ProcessBlockSilence (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Template01AudioProcessor p;
    p.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    configure (p);
    setPlain (p, "TONE_ID", (float) state.range (0));
    p.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int blockIndex = 0; blockIndex < (int) sampleRate / blockSize; ++blockIndex)
    {
        fill (buffer, blockIndex);
        p.processBlock (buffer, midi);
    }
    for (int blockIndex = 0; blockIndex < 10 * (int) sampleRate / blockSize; ++blockIndex)
    {
        buffer.clear();
        p.processBlock (buffer, midi);
    }

    const long long skippedBefore = p.bassEnhancer.silentPairsSkipped;
    for (auto _ : state)
    {
        state.PauseTiming();
        buffer.clear();
        state.ResumeTiming();
        p.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportPerSample (state, blockSize, sampleRate);
    state.counters["resting_share"] =
        (double) (p.bassEnhancer.silentPairsSkipped - skippedBefore) / ((double) state.iterations() * blockSize);
}

// The same settings through the plain per-sample transcription of the chain
// that the exactness test compares against: the straight scalar form.
void BM_StraightScalarChain (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Template01AudioProcessor p;
    configure (p);
    Reference::Chain chain;
    for (const auto& parameter : ParameterTable::parameters)
        chain.set (parameter.id, p.parameterManager.treeState.getRawParameterValue (parameter.id)->load());
    chain.prepare (sampleRate);

    juce::AudioBuffer<float> buffer (2, blockSize);
    int blockIndex = 0;
    const juce::ScopedNoDenormals noDenormals;

    for (auto _ : state)
    {
        state.PauseTiming();
        fill (buffer, blockIndex++ % 64);
        state.ResumeTiming();
        chain.process (buffer.getWritePointer (0), buffer.getWritePointer (1), blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportPerSample (state, blockSize, sampleRate);
}
} // namespace

BENCHMARK (BM_ProcessBlock)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ProcessBlockSse2)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ProcessBlockSoftwareFlush)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ProcessBlockSilence)->Arg (60)->Arg (30)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_StraightScalarChain)->Unit (benchmark::kMicrosecond);
