// The whole processBlock on 512-sample stereo blocks at 48 kHz with every
// setting at a non-trivial value.

#include "processor/ParameterTable.h"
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

void BM_ProcessBlock (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Template01AudioProcessor p;
    p.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    configure (p);
    p.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    int blockIndex = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        fill (buffer, blockIndex++ % 64);
        state.ResumeTiming();
        p.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportPerSample (state, blockSize, sampleRate);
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
BENCHMARK (BM_StraightScalarChain)->Unit (benchmark::kMicrosecond);
