#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// Writes 32-bit integer PCM WAV, which the framework's WAV writer does not
// (it writes 32 bits as float). The header is completed when the writer is
// deleted; audio that would not fit a RIFF file's 4 GiB is refused.
class Int32WavWriter final : public juce::AudioFormatWriter
{
public:
    Int32WavWriter (std::unique_ptr<juce::OutputStream> stream, double sampleRate, int channels);
    ~Int32WavWriter() override;

    bool write (const int** samples, int numSamples) override;

private:
    void writeHeader();

    juce::uint64 dataBytes = 0;
    juce::HeapBlock<char> interleaved;
    size_t interleavedSize = 0;
};
