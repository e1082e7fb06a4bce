#pragma once

#include "PluginHost.h"
#include "RenderOptions.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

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

// The --set values as the plug-in's parameters take them: each checked and
// converted with the plug-in's own texts once, on the first instance of a
// run, then given to every later instance as the same normalised values.
struct ResolvedSettings
{
    struct Value
    {
        int parameterIndex = 0;
        float normalised = 0.0f;
    };

    bool resolved = false;
    std::vector<Value> values; // in the order given
};

// One instance of the plug-in for one file, loaded through the VST3 host
// layer and set up as a DAW does before playback: layout, state, parameters,
// prepareToPlay, then the latency its processor reports. Every file gets an
// instance of its own: the plug-in keeps some of its processing state (its
// drive follower) across prepareToPlay, so an instance that rendered one file
// would not render the next as a fresh one does. Runs on the message thread;
// throws BadInput.
struct PreparedPlugin
{
    std::unique_ptr<juce::AudioPluginInstance> instance;
    int latency = 0; // samples to compensate (0 when not compensated)

    static PreparedPlugin prepare (PluginLoader& loader, const RenderOptions& options,
                                   const juce::MemoryBlock* presetState, ResolvedSettings& settings, int channels,
                                   double sampleRate);
};

juce::File chooseBundle (const RenderOptions& options);
