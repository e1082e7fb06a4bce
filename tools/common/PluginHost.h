#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loads a VST3 bundle through JUCE's VST3 host layer, as a DAW would.
// Must be used on the thread that owns JUCE's message manager.
namespace PluginHost
{
// The build tree's bundle when it exists, otherwise ~/.vst3/Halvern.vst3.
juce::File defaultBundle (const juce::String& buildTreeBundle);

struct Loaded
{
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::PluginDescription description;
    juce::String error;
};

Loaded load (const juce::File& bundle, double sampleRate, int blockSize);

// One line per parameter: index, host ID, name, unit, plain range, default
// and current value texts.
juce::String describeParameters (juce::AudioPluginInstance& instance);

juce::String describePlugin (const juce::PluginDescription& description);
} // namespace PluginHost
