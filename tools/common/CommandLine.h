#pragma once

#include <juce_core/juce_core.h>

// The program's arguments as text, without the program's name. On Windows,
// main's argv is in the ANSI code page, which cannot hold every file name
// ("Bäss Spür.wav" where that page has no "ä", say): there the arguments are
// read in UTF-16 from the process. Elsewhere argv is UTF-8.
juce::StringArray commandLineArguments (int argc, char** argv);
