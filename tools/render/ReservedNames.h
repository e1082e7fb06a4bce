#pragma once

#include <juce_core/juce_core.h>

// Windows keeps some names for devices in every folder: "NUL", "CON",
// "COM1.wav" or "aux .flac" open the device, not a file. A file can never be
// written under such a name there.
namespace ReservedNames
{
// The device a file name (the last part of a path) stands for on Windows, in
// capitals ("NUL" for "nul.wav"), or an empty string for an ordinary name.
// Windows reads the name up to its first dot, without trailing spaces, and
// ignores case.
juce::String windowsDevice (const juce::String& fileName);
} // namespace ReservedNames
