#pragma once

#include <juce_core/juce_core.h>

// Whether two paths name the same file, however they are spelt: through
// symbolic links, "..", a linked folder or a second hard link.
namespace FileIdentity
{
// When both exist: the same device and inode after resolving every link (on
// Windows, the same volume serial number and file index). When neither
// exists: the same canonical path (the nearest existing folder resolved,
// the rest appended). One that exists and one that does not are different.
bool same (const juce::File& a, const juce::File& b);

// The path with its nearest existing folder's links resolved.
juce::String canonicalPath (const juce::File& file);
} // namespace FileIdentity
