#pragma once

#include "PluginHost.h"
#include "RenderOptions.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Creates instances of the bundle through the VST3 host layer, all from one
// module loaded and scanned once, not for every file.
class PluginLoader
{
public:
    explicit PluginLoader (juce::File bundleToLoad)
        : module (std::move (bundleToLoad))
    {
    }

    // Throws BadInput when the plug-in cannot be loaded.
    std::unique_ptr<juce::AudioPluginInstance> create (double sampleRate, int blockSize);

private:
    PluginHost::Module module;
};

// One instance of the plug-in for one file, loaded through the VST3 host
// layer and set up as a DAW does before playback: layout, state, parameters,
// prepareToPlay. Runs on the message thread; throws BadInput.
struct PreparedPlugin
{
    std::unique_ptr<juce::AudioPluginInstance> instance;
    int latency = 0; // samples to compensate (0 when not compensated)

    static PreparedPlugin prepare (PluginLoader& loader, const RenderOptions& options,
                                   const juce::MemoryBlock* presetState, int channels, double sampleRate);

    // Once the host has handled what the plug-in posted while it was being
    // prepared (its latency among them): the latency to compensate.
    void takeLatency (bool compensate) { latency = compensate ? instance->getLatencySamples() : 0; }
};

juce::File chooseBundle (const RenderOptions& options);
