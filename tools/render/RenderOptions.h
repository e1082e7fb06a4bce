#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

// The command line of halvern-render.
struct RenderOptions
{
    juce::File input, output;
    std::vector<std::pair<juce::String, juce::String>> settings; // NAME=VALUE, in order
    juce::File plugin;                                           // empty: the default bundle
    juce::File preset, savePreset;
    int blockSize = 512;
    bool compensateLatency = true;
    juce::String bits; // "16", "24", "32f" or empty: as the input where possible
    bool force = false;
    bool quiet = false;
    bool listParams = false;
    bool help = false;

    // Parses the arguments (without the program name). On a mistake, returns
    // nothing and sets `error` to a one-line message.
    static std::optional<RenderOptions> parse (const juce::StringArray& args, juce::String& error);

    static juce::String usage();
};
