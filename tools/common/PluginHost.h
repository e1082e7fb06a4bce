#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

// Loads a VST3 bundle through JUCE's VST3 host layer, as a DAW would.
// Must be used on the thread that owns JUCE's message manager.
namespace PluginHost
{
// The build tree's bundle when it exists, otherwise the installed one:
// ~/.vst3/Halvern.vst3, or Common Files\VST3\Halvern.vst3 on Windows.
juce::File defaultBundle (const juce::String& buildTreeBundle);

// The file JUCE's VST3 host opens for a plug-in given as a bundle folder or
// as the module inside one. That is the bundle itself except on Windows,
// where JUCE 7's host accepts only the DLL inside the bundle.
juce::File moduleFileFor (const juce::File& plugin);

struct Loaded
{
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::PluginDescription description;
    juce::String error;
};

Loaded load (const juce::File& bundle, double sampleRate, int blockSize);

// A bundle's module, loaded and scanned once, from which any number of
// independent instances are made: each has its own processor and controller,
// so what one renders does not depend on the others. Once a second instance
// is asked for, one more stays with the module until it is deleted, which
// keeps the VST3 host layer from closing and reopening the module between
// instances.
class Module
{
public:
    explicit Module (juce::File bundle);
    ~Module();

    // A new instance; nothing, with `error` set, when the bundle cannot be
    // loaded. On the message thread.
    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate, int blockSize, juce::String& error);

private:
    juce::File bundle;
    juce::VST3PluginFormat format;
    std::optional<juce::PluginDescription> description;
    std::unique_ptr<juce::AudioPluginInstance> anchor;
};

// One line per parameter: index, host ID, name, unit, plain range, default
// and current value texts.
juce::String describeParameters (juce::AudioPluginInstance& instance);

juce::String describePlugin (const juce::PluginDescription& description);

// The VST3 parameter ID that JUCE's wrapper gives a parameter with this string
// ID (its hash, top bit cleared), as the host sees it.
juce::String hostIdForParameterId (const juce::String& parameterId);

// The plug-in's string ID of a hosted parameter, when it is one of the known
// IDs; empty otherwise (the framework's bypass parameter, say).
juce::String parameterIdOf (juce::AudioProcessorParameter& parameter);

// A parameter by string ID or display name, compared ignoring case, or, for
// one outside the table (the host's bypass), by "#" and the host's ID.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& idOrName);

// The distinct value texts of a parameter that shows words rather than
// numbers ("off", "on"; "6db" ... "48db"); empty for a numeric parameter.
juce::StringArray valueTexts (juce::AudioProcessorParameter& parameter);

// Lets the host handle what the plug-in posted to it (latency changes, say).
void handleHostMessages (int milliseconds = 20);
} // namespace PluginHost
