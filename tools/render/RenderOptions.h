#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

// The command line of halvern-render.
struct RenderOptions
{
    std::vector<juce::File> inputs; // one with OUT; one or more with --out-dir
    juce::File output;              // OUT, when rendering one file
    juce::File outDir;              // --out-dir: every input into this folder, under its own name
    int jobs = 0;                   // --jobs: files rendered at once (0: one per core)
    juce::String format;            // --format: "wav", "aiff" or "flac"; empty: each input's own
    std::vector<std::pair<juce::String, juce::String>> settings; // NAME=VALUE, in order
    juce::File plugin;                                           // empty: the default bundle
    juce::File preset, savePreset;
    juce::String factoryPreset; // --preset NAME: a factory preset, by its name
    int blockSize = 512;
    bool compensateLatency = true;
    juce::String bits; // "16", "24", "32f" or empty: as the input where possible

    bool isBatch() const { return outDir != juce::File(); }
    bool force = false;
    bool quiet = false;
    bool listParams = false;
    bool listPresets = false;
    bool help = false;
    bool reportToParent = false; // --report-to-parent: renders a share of a split batch (not in --help)

    // The command line of a process that renders a share of this batch,
    // `shareJobs` at a time, reporting to this process. Its inputs come on
    // its standard input (shareInput()), not on the command line, which has
    // a length limit that a batch of many long names passes.
    juce::StringArray shareArguments (int shareJobs) const;
    // The share's inputs as its standard input: each absolute path's bytes
    // followed by a zero byte (the one byte no path holds).
    static std::string shareInput (const std::vector<juce::File>& shareInputs);

    // Parses the arguments (without the program name). On a mistake, returns
    // nothing and sets `error` to a one-line message.
    static std::optional<RenderOptions> parse (const juce::StringArray& args, juce::String& error);

    static juce::String usage();
};
