#pragma once

#include <juce_core/juce_core.h>

// A key for a path, equal for two paths exactly when FileIdentity::same holds
// for them: an existing file's device and inode (on Windows its volume serial
// number and file index), a missing one's canonical path. A batch checks its
// thousands of paths against each other through a set of these instead of
// pair by pair.
namespace FileKey
{
juce::String of (const juce::File& file);
}
