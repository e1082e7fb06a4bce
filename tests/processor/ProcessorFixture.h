#pragma once

#include "processor/PluginProcessor.h"

#include "common/JucePrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

// A processor that records every parameter ID delivered to the chain.
class RecordingProcessor : public Template01AudioProcessor
{
public:
    void onParameterChanged (int index, float value) override
    {
        delivered.add (parameterManager.parameterID (index));
        Template01AudioProcessor::onParameterChanged (index, value);
    }

    juce::StringArray delivered;
};

// A processor prepared as a host would prepare it, with helpers to set
// parameters in their own units and to run signals through processBlock.
class ProcessorFixture
{
public:
    explicit ProcessorFixture (bool stereo = true)
        : channels (stereo ? 2 : 1)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (stereo ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono());
        layout.outputBuses.add (layout.inputBuses[0]);
        processor.setBusesLayout (layout);
    }

    void set (const char* id, float plain) { processor.parameterManager.setPlainValue (id, plain); }

    void prepare (double rate, int block = 512)
    {
        sampleRate = rate;
        processor.setRateAndBufferSizeDetails (rate, block);
        processor.prepareToPlay (rate, block);
    }

    // Runs `seconds` of the signal (one function per channel, of the sample
    // index) in blocks and returns the output, channel by channel.
    std::vector<std::vector<float>> run (double seconds, const std::function<float (int channel, long long i)>& signal,
                                         int block = 512)
    {
        const auto total = (long long) (seconds * sampleRate);
        std::vector<std::vector<float>> out ((size_t) channels);
        juce::AudioBuffer<float> buffer (channels, block);
        juce::MidiBuffer midi;

        for (long long start = 0; start < total; start += block)
        {
            const int n = (int) std::min<long long> (block, total - start);
            buffer.setSize (channels, n, false, false, true);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (c, i, signal (c, position + i));
            processor.processBlock (buffer, midi);
            for (int c = 0; c < channels; ++c)
                out[(size_t) c].insert (out[(size_t) c].end(), buffer.getReadPointer (c),
                                        buffer.getReadPointer (c) + n);
            position += n;
        }

        return out;
    }

    // The largest difference between `out` and expected (channel, index) over
    // every `step`-th sample of each channel; infinite where a difference is
    // not a number.
    static double worstDeviation (const std::vector<std::vector<float>>& out,
                                  const std::function<double (int channel, size_t i)>& expected, size_t step = 1)
    {
        double worst = 0.0;
        for (size_t ch = 0; ch < out.size(); ++ch)
            for (size_t i = 0; i < out[ch].size(); i += step)
            {
                const double d = std::abs (out[ch][i] - expected ((int) ch, i));
                if (std::isnan (d))
                    return std::numeric_limits<double>::infinity();
                worst = std::max (worst, d);
            }
        return worst;
    }

    Template01AudioProcessor processor;
    const int channels;
    double sampleRate = 44100.0;
    long long position = 0;
};
