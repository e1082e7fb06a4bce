#pragma once

#include "RenderOptions.h"

#include <juce_core/juce_core.h>

#include <cstddef>

// The end of a batch, alike whether it ran on threads (BatchRun) or in
// processes (SplitRun): the one summary line and the exit code.
struct BatchSummary
{
    size_t rendered = 0;
    size_t files = 0; // planned and refused alike
    double secondsRendered = 0.0;
    double wallSeconds = 0.0;
    size_t atOnce = 0;
    size_t refused = 0;
    size_t failed = 0;
};

// "12.34 s, 56.7x real time" for audioSeconds rendered in wallSeconds.
juce::String describeSpeed (double audioSeconds, double wallSeconds);

// Prints the summary line when print is set and --quiet is not, then gives
// the exit code: the interruption's, 1 when a file failed, 2 when one was
// refused, else 0.
int finishBatch (const RenderOptions& options, const BatchSummary& summary, bool print);
