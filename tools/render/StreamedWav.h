#pragma once

#include <juce_core/juce_core.h>

// A WAV written by a program that streamed it and never went back to fill in
// its sizes: the RIFF and data chunk sizes both 0xFFFFFFFF, the sample data
// running to the end of the file. Only that exact pair counts; any other size
// is taken at its word (and refused when the file holds less).
namespace StreamedWav
{
bool sizesLeftOpen (const juce::File& file);
}
