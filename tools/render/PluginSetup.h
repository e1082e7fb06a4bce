#pragma once

#include "RenderOptions.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// One instance of the plug-in for one file, loaded through the VST3 host
// layer and set up as a DAW does before playback: layout, state, parameters,
// prepareToPlay. Runs on the message thread; throws BadInput.
struct PreparedPlugin
{
    std::unique_ptr<juce::AudioPluginInstance> instance;
    int latency = 0; // samples to compensate (0 when not compensated)

    static PreparedPlugin prepare (const RenderOptions& options, const juce::MemoryBlock* presetState, int channels,
                                   double sampleRate);
};

juce::File chooseBundle (const RenderOptions& options);
