#pragma once

#include "OutputFile.h"

// A file that appears under its final name only when it is complete: it is
// written as a hidden sibling (".NAME.partial-XXXXXXXX") that is removed
// unless commit() moves it into place.
// Declared like OutputFile on purpose: both own one open file and can be neither copied nor moved.
class PendingFile
{
public:
    explicit PendingFile (const juce::File& target);
    ~PendingFile();

    PendingFile (const PendingFile&) = delete;
    PendingFile& operator= (const PendingFile&) = delete;

    const juce::File& temporary() const { return temporaryFile; }
    OutputFile& file() { return output; }

    // Closes the file (flushed to disk, every write checked) and moves it onto
    // the target, replacing what is there. On failure nothing is left.
    juce::Result commit();

private:
    juce::File target, temporaryFile;
    OutputFile output;
    bool committed = false;
};

// Moves `from` onto `to` in one step, replacing an existing `to`: the one
// place where a finished file takes its name.
juce::Result replaceFile (const juce::File& from, const juce::File& to);
