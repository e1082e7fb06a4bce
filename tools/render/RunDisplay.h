#pragma once

#include <juce_core/juce_core.h>

// Where a run shows how far it is and what it rendered: a progress line on a
// terminal, or the process that split a batch and handed this one a share.
class RunDisplay
{
public:
    virtual ~RunDisplay() = default;

    virtual void update (double doneAudioSeconds, int filesDone) = 0;

    // A line for standard output (a file's summary) or standard error.
    virtual void printAbove (const juce::String& line, bool toStdout) = 0;

    // A file of the run is finished, by the output it renders into:
    // rendered and published, or failed.
    virtual void fileFinished (bool rendered, const juce::File& output) { juce::ignoreUnused (rendered, output); }

    virtual void finish() = 0;
};
