#pragma once

#include <juce_core/juce_core.h>

// SIGINT, SIGTERM and SIGHUP stop a render at the next block instead of
// ending the process, so that no partial file is left behind. So does a
// progress or summary line that cannot be written (a closed pipe, as with
// "| head -1", or a full disk): SIGPIPE is ignored, and the failed write is
// noticed on the stream.
namespace Interruption
{
void catchSignals();
bool requested();

// Stops the run when standard output or standard error has failed.
void checkOutputStreams();

// What stopped the run ("interrupted", "cannot write to standard output
// (Broken pipe)") and its exit code: 130 for a signal, 141 for a closed pipe
// (as a SIGPIPE would give), 1 for another failed write.
juce::String reason();
int exitCode();
} // namespace Interruption
