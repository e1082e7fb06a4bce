// The block path through the CLAP entry against the processor's
// processBlock (the VST3 and LV2 builds' path), in the same run, on the
// settings and signal of BM_ProcessBlock: 512-sample stereo blocks at 48 kHz.

#include "BenchCounters.h"
#include "clap/ClapTestHost.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// Both benchmarks share these constants, the settings table and fill, so the gap between their
// results comes from the path that carries the block.
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

// ID, CLAP id, value: BM_ProcessBlock's settings.
const struct
{
    const char* id;
    // Must name the same parameter as id: the processor run looks up id and the CLAP run sends
    // clapId, so a mismatch would time two different settings.
    clap_id clapId;
    float value;
} settings[] = {
    { "BOOST_ID", 3, 50 },    { "DRIVE_ID", 5, 70 },          { "TONE_ID", 6, 60 }, { "FREQUENCY_ID", 4, 90 },
    { "POSITION_ID", 7, 10 }, { "POSITION_ACTIVE_ID", 8, 1 }, { "STYLE_ID", 9, 2 }, { "LINK_ID", 10, 1 },
};

// Block n starts at sample n * 512 of one continuous signal. The callers pass the index modulo 64,
// so it repeats after 32768 samples, about 0.68 s, with a phase jump at the wrap (55 Hz has made
// some 37.5 cycles by then).
void fill (float* left, float* right, int blockIndex)
{
    for (int i = 0; i < blockSize; ++i)
    {
        const double t = (blockIndex * blockSize + i) / sampleRate;
        left[i] = (float) (0.5 * std::sin (2.0 * 3.141592653589793 * 55.0 * t) + 0.1 * std::sin (t * 9000.0));
        right[i] = (float) (0.4 * std::sin (2.0 * 3.141592653589793 * 82.0 * t));
    }
}

void BM_ProcessBlockThroughClap (benchmark::State& state)
{
    ClapTestHost host (HALVERN_CLAP_FILE);
    if (! host.problem().empty())
    {
        state.SkipWithError (host.problem().c_str());
        return;
    }
    std::vector<ClapTestHost::Change> changes;
    for (const auto& s : settings)
        changes.push_back ({ 0, s.clapId, s.value });
    host.flush (changes);
    host.activate (sampleRate, blockSize);
    std::vector<float> left (blockSize), right (blockSize);
    int blockIndex = 0;
    // Ten untimed seconds let the glides settle: 480000 / 512 truncates to 937 blocks. blockIndex
    // carries on into the timed loop, which starts at 937 % 64 = 41.
    for (; blockIndex < 10 * (int) sampleRate / blockSize; ++blockIndex)
    {
        fill (left.data(), right.data(), blockIndex % 64);
        host.process ({ left.data(), right.data() }, blockSize);
    }
    const std::vector<ClapTestHost::Change> none;
    for (auto _ : state)
    {
        state.PauseTiming();
        fill (left.data(), right.data(), blockIndex++ % 64);
        state.ResumeTiming();
        host.process ({ left.data(), right.data() }, blockSize, none);
        benchmark::DoNotOptimize (left.data());
    }
    reportPerSample (state, blockSize, sampleRate);
}

void BM_ProcessBlockThroughProcessor (benchmark::State& state)
{
    // Declared before the processor so that it is destroyed after it: JUCE has to stay initialised
    // while the processor lives.
    juce::ScopedJuceInitialiser_GUI juce;
    Template01AudioProcessor p;
    p.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    for (const auto& s : settings)
    {
        auto* param = p.parameterManager.treeState.getParameter (s.id);
        param->setValueNotifyingHost (param->convertTo0to1 (s.value));
    }
    p.prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    int blockIndex = 0;
    for (; blockIndex < 10 * (int) sampleRate / blockSize; ++blockIndex)
    {
        fill (buffer.getWritePointer (0), buffer.getWritePointer (1), blockIndex % 64);
        p.processBlock (buffer, midi);
    }
    for (auto _ : state)
    {
        // processBlock overwrites its input, so the buffer is refilled before each call, with the
        // clock paused to keep the sines out of the result.
        state.PauseTiming();
        fill (buffer.getWritePointer (0), buffer.getWritePointer (1), blockIndex++ % 64);
        state.ResumeTiming();
        p.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportPerSample (state, blockSize, sampleRate);
}
} // namespace

BENCHMARK (BM_ProcessBlockThroughClap)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ProcessBlockThroughProcessor)->Unit (benchmark::kMicrosecond);
// The second, interleaved pair gives each path two results; the spread between a path's own two
// shows how much of the gap between the paths is noise.
BENCHMARK (BM_ProcessBlockThroughClap)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ProcessBlockThroughProcessor)->Unit (benchmark::kMicrosecond);
