#pragma once

#include "PcmLayout.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>

// Reads the samples of an uncompressed WAV or AIFF file as its PcmLayout
// says, as float: integers as value / 2^(container bits - 1) (exact up to
// 24 bits, one rounding for 32), 32-bit float bit for bit, 64-bit float
// rounded. A read that finds fewer bytes than the layout promised (the file
// was cut short while it was read) fills the rest with silence, returns
// false and is remembered in `cutShort`.
class PcmReader final : public juce::AudioFormatReader
{
public:
    PcmReader (juce::InputStream* source, const PcmLayout& layout);

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

    std::atomic<bool> cutShort{ false };

private:
    void convert (const unsigned char* from, int frames, int* const* dest, int numDest, int offset) const;

    PcmLayout layout;
    juce::HeapBlock<unsigned char> block;
    static constexpr int framesPerRead = 4096;
};
