#pragma once

#include <juce_core/juce_core.h>

#include <string>

// File names as the file system has them. On Linux a name is any bytes, not
// necessarily UTF-8 ("caf\xe9.wav" from a Latin-1 system): such bytes are
// carried in a juce::String as U+DC80 to U+DCFF, which UTF-8 text never
// holds, and turned back into the same bytes for every call on the file.
// Control bytes in a name (a newline) are carried the same way, as U+DC01 to
// U+DC1F and U+DC7F, so that a message can show them without breaking its
// lines.
// Windows names are UTF-16 already, and taken as they are.
namespace NativePath
{
// The program's arguments, without its name, with names kept byte for byte.
juce::StringArray arguments (int argc, char** argv);

// A name from a POSIX call (readdir, realpath), kept byte for byte.
juce::String fromBytes (const char* bytes);

// The bytes for a POSIX call on this path.
std::string of (const juce::File& file);

// The bytes of any text holding such names (an argument for a program, a
// line to another process): fromBytes() gives the same text back.
std::string bytesOf (const juce::String& text);

// Text for a message: each byte that is not UTF-8, and each control byte
// of a name, written as \xNN; on POSIX systems, where a backslash is a
// character of a name, a backslash written as \\.
juce::String readable (const juce::String& text);

// Whether a character of a juce::String carries such a byte, and the
// character that carries `byte`.
bool isEscapedByte (juce::juce_wchar c);
juce::juce_wchar escapedByte (unsigned char byte);
} // namespace NativePath
