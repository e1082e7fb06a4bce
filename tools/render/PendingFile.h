#pragma once

#include "OutputFile.h"
#include "Publish.h"

// A file that appears under its final name only when it is complete: it is
// written as a hidden sibling (".NAME.partial-XXXXXXXXXXXXXXXX", NAME cut short
// where the whole would exceed the file system's limit for a name) that is
// removed unless publish() moves it into place.
// Declared like OutputFile on purpose: both own one open file and can be neither copied nor moved.
class PendingFile
{
public:
    explicit PendingFile (const juce::File& target);
    ~PendingFile();

    PendingFile (const PendingFile&) = delete;
    PendingFile& operator= (const PendingFile&) = delete;

    // The name of a temporary file for `target`, without its random digits.
    static juce::String temporaryPrefix (const juce::File& target);

    // Removes the temporary files for `target` that a process which ended
    // before finishing them left.
    static void removeLeftOvers (const juce::File& target);

    const juce::File& temporary() const { return temporaryFile; }
    const juce::File& destination() const { return target; }
    OutputFile& file() { return output; }

    // Closes the file: flushed to disk, every write checked.
    juce::Result finish();

    // Moves the finished file onto the target (see Publish::move).
    Publish::Result publish (bool replace);

    // Removes a file published without replacing again, when the target is
    // still that file: for a run whose other output then failed.
    void withdraw();

private:
    juce::File target, temporaryFile;
    OutputFile output;
    bool published = false, replaced = false;
    unsigned long long device = 0, inode = 0; // of the file published, where the system has them
};

// Publishes `first`, then `second` when given; when the second cannot be
// published, the first is withdrawn, so that both appear or neither. The
// failure's message, if any.
juce::Result publishTogether (PendingFile& first, PendingFile* second, bool replace);
