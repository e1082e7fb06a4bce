// The whole processBlock with the settings still and with Frequency and Tone
// moved at every block, as a host's automation lane or an LFO does, at 64-
// and 512-sample blocks: the parameter tree's values set as a host sets them
// (setValueNotifyingHost), so each moved block pays the mapping and the
// coefficient updates. Twenty seconds of audio per iteration, so that the
// moving case sweeps the two parameters over their ranges. The still and the
// moving case are meant to be compared within one run.

#include "processor/PluginProcessor.h"

#include "BenchCounters.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int seconds = 20;

void setPlain (Template01AudioProcessor& p, const char* id, float value)
{
    auto* param = p.parameterManager.treeState.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

void runAutomation (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    const bool moving = state.range (1) != 0;

    juce::ScopedJuceInitialiser_GUI juce;
    Template01AudioProcessor p;
    p.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    for (const auto& [id, value] : { std::pair{ "BOOST_ID", 50.0f },
                                     { "DRIVE_ID", 70.0f },
                                     { "TONE_ID", 60.0f },
                                     { "FREQUENCY_ID", 90.0f },
                                     { "POSITION_ID", 10.0f },
                                     { "POSITION_ACTIVE_ID", 1.0f },
                                     { "STYLE_ID", 2.0f },
                                     { "LINK_ID", 1.0f } })
        setPlain (p, id, value);
    p.prepareToPlay (sampleRate, blockSize);

    const int numBlocks = seconds * (int) sampleRate / blockSize;
    const int total = numBlocks * blockSize;
    std::vector<float> left ((size_t) total), right ((size_t) total);
    for (int i = 0; i < total; ++i)
    {
        const double t = i / sampleRate;
        left[(size_t) i] = (float) (0.5 * std::sin (2.0 * 3.141592653589793 * 55.0 * t) + 0.1 * std::sin (t * 9000.0));
        right[(size_t) i] = (float) (0.4 * std::sin (2.0 * 3.141592653589793 * 82.0 * t));
    }

    // The host keeps the parameters it automates, as a VST3 host keeps their
    // indices: no lookup by name per change.
    auto* frequency = p.parameterManager.treeState.getParameter ("FREQUENCY_ID");
    auto* tone = p.parameterManager.treeState.getParameter ("TONE_ID");

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        for (int b = 0; b < numBlocks; ++b)
        {
            if (moving)
            {
                // A slow sweep on the parameters' steps (1 Hz, 1 %): a new
                // value at nearly every block, as automation gives.
                const float phase = (float) b / (float) numBlocks;
                frequency->setValueNotifyingHost (
                    frequency->convertTo0to1 (std::round (40.0f + 250.0f * phase + (float) (b % 2))));
                tone->setValueNotifyingHost (
                    tone->convertTo0to1 (std::round (20.0f + 60.0f * phase + (float) ((b / 2) % 2))));
            }
            buffer.copyFrom (0, 0, left.data() + (size_t) b * (size_t) blockSize, blockSize);
            buffer.copyFrom (1, 0, right.data() + (size_t) b * (size_t) blockSize, blockSize);
            p.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
    }
    reportPerSample (state, total, sampleRate);
}
} // namespace

// Arguments: block size, moving (1) or still (0).
BENCHMARK (runAutomation)
    ->Name ("BM_ProcessBlockAutomation")
    ->ArgNames ({ "block", "moving" })
    ->Args ({ 64, 0 })
    ->Args ({ 64, 1 })
    ->Args ({ 512, 0 })
    ->Args ({ 512, 1 })
    ->Unit (benchmark::kMillisecond);
