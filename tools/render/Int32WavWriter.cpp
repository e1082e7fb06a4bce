/*
 * Produces the WAV in three steps: a header with a data size of zero, the interleaved samples,
 * then the same header again with the final sizes. dataBytes ties them together: write() raises it
 * after a block has gone out, and writeHeader() reads it.
 */
#include "Int32WavWriter.h"

namespace
{
constexpr int headerSize = 44;
// The RIFF size leaves out the first 8 bytes, so 36 header bytes count and 4294967295 - 36 =
// 4294967259 remain for samples.
constexpr juce::uint64 maximumDataBytes = 0xffffffffu - (headerSize - 8);
} // namespace

Int32WavWriter::Int32WavWriter (std::unique_ptr<juce::OutputStream> stream, double rate, int channels)
    : juce::AudioFormatWriter (stream.release(), "WAV file", rate, (unsigned int) channels, 32)
{
    writeHeader();
}

Int32WavWriter::~Int32WavWriter()
{
    // The base class deletes the stream after this body, so it can still be used here. A stream
    // that cannot seek keeps the first header.
    if (output->setPosition (0))
        writeHeader();
}

void Int32WavWriter::writeHeader()
{
    const auto channels = (int) numChannels;
    const auto rate = (juce::uint32) juce::roundToInt (sampleRate);
    auto& o = *output;
    o.write ("RIFF", 4);
    o.writeInt ((int) (juce::uint32) (dataBytes + headerSize - 8));
    o.write ("WAVEfmt ", 8);
    o.writeInt (16);
    o.writeShort (1); // integer PCM
    o.writeShort ((short) channels);
    o.writeInt ((int) rate);
    o.writeInt ((int) (rate * (juce::uint32) channels * 4));
    o.writeShort ((short) (channels * 4));
    o.writeShort (32);
    o.write ("data", 4);
    o.writeInt ((int) (juce::uint32) dataBytes);
}

bool Int32WavWriter::write (const int** samples, int numSamples)
{
    const auto channels = (int) numChannels;
    const auto bytes = (size_t) numSamples * (size_t) channels * 4;
    // Checked before anything is written, so a refused block leaves the file as it was.
    if (dataBytes + bytes > maximumDataBytes)
        return false;

    if (interleavedSize < bytes)
    {
        interleaved.realloc (bytes);
        interleavedSize = bytes;
    }

    auto* out = interleaved.get();
    for (int i = 0; i < numSamples; ++i)
        for (int c = 0; c < channels; ++c, out += 4)
        {
            const int value = samples[c] != nullptr ? samples[c][i] : 0;
            const auto u = (juce::uint32) value;
            // Little-endian on every machine: 0x01020304 goes out as 04 03 02 01.
            out[0] = (char) (u & 0xff);
            out[1] = (char) ((u >> 8) & 0xff);
            out[2] = (char) ((u >> 16) & 0xff);
            out[3] = (char) ((u >> 24) & 0xff);
        }

    if (! output->write (interleaved.get(), bytes))
        return false;
    dataBytes += bytes;
    return true;
}
