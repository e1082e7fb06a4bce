#pragma once

#include "SampleFormat.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

// Hands rendered blocks to an output file's writer. Integer samples are
// rounded at the file's own depth (x times 2^(bits-1), to the nearest), so a
// sample read from an integer file is written back as the same integer;
// values the format cannot hold (beyond full scale, infinite, NaN) are
// clipped to its range, NaN to 0, and counted. Float samples pass unchanged.
class SampleWriter
{
public:
    SampleWriter (juce::AudioFormatWriter& writer, const SampleFormat& samples, int channels, int largestBlock);

    bool write (const juce::AudioBuffer<float>& buffer, int start, int numSamples);

    // Samples that did not fit the integer format and were clipped.
    juce::int64 clipped() const { return clippedSamples; }

private:
    juce::AudioFormatWriter& writer;
    const SampleFormat samples;
    std::vector<std::vector<int>> converted;
    std::vector<const int*> channelPointers;
    juce::int64 clippedSamples = 0;
};
