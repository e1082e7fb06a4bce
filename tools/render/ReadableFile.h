#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Opens a file the run reads (an input, a preset) only when it is a regular
// file after following links: a FIFO, a device or a socket is refused before
// it is opened, so that nothing waits for a writer that never comes, and the
// opened file is checked again in case the name changed meanwhile. No open
// here ever blocks, so a signal is always handled.
namespace ReadableFile
{
struct Opened
{
    std::unique_ptr<juce::InputStream> stream; // nothing on failure
    juce::String error;                        // why: "is a FIFO, not a regular file", "cannot be read: ..."
};

Opened open (const juce::File& file);
} // namespace ReadableFile
