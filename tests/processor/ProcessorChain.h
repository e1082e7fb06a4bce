#pragma once

#include "processor/PluginProcessor.h"

// The plug-in's processor as a chain under test: parameters set through its
// parameter tree as a host sets them, blocks through processBlock().
class ProcessorChain
{
public:
    bool setLayout (bool stereo)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (stereo ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono());
        layout.outputBuses.add (layout.inputBuses[0]);
        return processor.setBusesLayout (layout);
    }

    void setBlockPath (BlockPath path) { processor.blockPath = path; }

    // Sets a parameter as a host would and returns the value the tree holds.
    float set (const char* id, float plain)
    {
        processor.parameterManager.setPlainValue (id, plain);
        return value (id);
    }

    float value (const char* id) { return processor.parameterManager.treeState.getRawParameterValue (id)->load(); }

    float fromNormalised (const char* id, float position)
    {
        return processor.parameterManager.treeState.getParameter (id)->convertFrom0to1 (position);
    }

    void prepare (double sampleRate, int maximumBlockSize)
    {
        processor.setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
        processor.prepareToPlay (sampleRate, maximumBlockSize);
    }

    // `right` is nullptr in mono.
    void process (float* left, float* right, int numSamples)
    {
        float* const channels[] = { left, right };
        juce::AudioBuffer<float> buffer (channels, right != nullptr ? 2 : 1, numSamples);
        processor.processBlock (buffer, midi);
    }

    int latency() const { return processor.getLatencySamples(); }
    ValueTracker& valueTracker() { return processor.valueTracker; }
    const BassEnhancer& bassEnhancer() const { return processor.bassEnhancer; }

    Template01AudioProcessor processor;
    juce::MidiBuffer midi;
};
