#pragma once

#include <juce_core/juce_core.h>

// The one place where a finished file takes its name.
namespace Publish
{
enum class Outcome
{
    moved,
    targetExists, // not replacing: something has that name (it may have appeared meanwhile)
    notRegular,   // replacing: what has that name is not a regular file
    failed,
};

struct Result
{
    Outcome outcome = Outcome::failed;
    juce::String message; // for targetExists, notRegular and failed
    bool ok() const { return outcome == Outcome::moved; }
};

// Moves `from` onto `to` in one step. Without `replace` an existing `to` of
// any kind, even one that appeared a moment ago, is left as it is (a rename
// that refuses to replace, else a hard link then the old name removed); with
// it only a regular file is replaced, never a folder, link, FIFO or device.
Result move (const juce::File& from, const juce::File& to, bool replace);
} // namespace Publish
