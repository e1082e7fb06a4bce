#pragma once

#include <juce_core/juce_core.h>

// What a path names on the file system, for the checks made before a file is
// opened, created or replaced: only regular files are read or replaced.
namespace FileKind
{
enum class Kind
{
    missing,
    regular,
    folder,
    link, // only when links are not followed
    fifo,
    characterDevice,
    blockDevice,
    socket,
    other,
};

// Follows symbolic links unless `followLinks` is false.
Kind of (const juce::File& file, bool followLinks = true);

// "a FIFO", "a character device", ... for messages.
juce::String describe (Kind kind);
} // namespace FileKind
