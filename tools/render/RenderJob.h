#pragma once

#include "AudioInput.h"
#include "Levels.h"
#include "PendingFile.h"
#include "SampleFormat.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

// One input rendered into one output file.
struct RenderJob
{
    AudioInput input;
    juce::File output;
    SampleFormat samples;
};

struct RenderResult
{
    enum class Status
    {
        rendered,
        failed,      // while reading or writing; nothing left
        interrupted, // by a signal; nothing left
    };

    Status status = Status::failed;
    juce::String message;
    Levels in, out;
    std::unique_ptr<PendingFile> output; // when rendered: finished, not yet under its name
    juce::int64 clipped = 0; // output samples beyond what an integer format holds
};

// Renders the job through a prepared plug-in instance on the calling thread
// (the host's audio thread, as it were): into a hidden file beside the output
// that is finished (every write checked) but left for the caller to publish,
// with whatever else the run writes.
// `framesDone` follows the input frames processed, for the progress display.
RenderResult renderFile (const RenderJob& job, juce::AudioPluginInstance& plugin, int blockSize, int latency,
                         std::atomic<juce::int64>& framesDone);
