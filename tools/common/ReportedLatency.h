#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace PluginHost
{
// The latency a VST3 instance's processor reports now, asked of its
// IAudioProcessor as a host asks after activating it. JUCE's host layer reads
// it before activating and learns a change only from the plug-in's
// asynchronous restart message; this needs no waiting for that message.
// Nothing for an instance that is not a VST3 one. On the message thread.
std::optional<int> reportedLatency (juce::AudioPluginInstance& instance);
} // namespace PluginHost
