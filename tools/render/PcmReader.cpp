#include "PcmReader.h"

#include <cstring>

PcmReader::PcmReader (juce::InputStream* source, const PcmLayout& l)
    : juce::AudioFormatReader (source, l.format)
    , layout (l)
{
    sampleRate = l.sampleRate;
    bitsPerSample = (unsigned int) (l.containerBytes * 8);
    lengthInSamples = l.frames;
    numChannels = (unsigned int) l.channels;
    usesFloatingPointData = true; // the samples handed on are float
    block.malloc ((size_t) framesPerRead * (size_t) l.bytesPerFrame());
}

bool PcmReader::readSamples (int* const* dest, int numDest, int offset, juce::int64 start, int numSamples)
{
    bool whole = true;
    const auto bytesPerFrame = layout.bytesPerFrame();
    while (numSamples > 0)
    {
        const int frames = std::min (numSamples, framesPerRead);
        // The frames before the end the layout gives; the base class pads
        // reads past it with silence.
        const auto wanted = (int) juce::jlimit<juce::int64> (0, frames, lengthInSamples - start);
        int got = 0;
        if (wanted > 0 && input->setPosition (layout.dataStart + start * bytesPerFrame))
            got = std::max (0, input->read (block.get(), wanted * bytesPerFrame)) / bytesPerFrame;
        if (got < wanted)
        {
            whole = false;
            cutShort = true;
        }
        convert (block.get(), got, dest, numDest, offset);
        for (int c = 0; c < numDest; ++c)
            if (dest[c] != nullptr)
                std::memset (dest[c] + offset + got, 0, sizeof (int) * (size_t) (frames - got));
        offset += frames;
        start += frames;
        numSamples -= frames;
    }
    return whole;
}

void PcmReader::convert (const unsigned char* from, int frames, int* const* dest, int numDest, int offset) const
{
    const int width = layout.containerBytes;
    const bool le = layout.littleEndian;
    // A power of two: the conversion of every integer up to 24 bits is exact.
    const double scale = 1.0 / (double) (1ll << (8 * width - 1));
    for (int i = 0; i < frames; ++i)
    {
        for (int c = 0; c < layout.channels; ++c, from += width)
        {
            if (c >= numDest || dest[c] == nullptr)
                continue;
            float value = 0.0f;
            if (layout.isFloat && width == 4)
            {
                const juce::uint32 bits =
                    le ? juce::ByteOrder::littleEndianInt (from) : juce::ByteOrder::bigEndianInt (from);
                std::memcpy (&value, &bits, 4);
            }
            else if (layout.isFloat)
            {
                const juce::uint64 bits =
                    le ? juce::ByteOrder::littleEndianInt64 (from) : juce::ByteOrder::bigEndianInt64 (from);
                double d = 0.0;
                std::memcpy (&d, &bits, 8);
                value = (float) d;
            }
            else
            {
                // The container's bytes, most significant first, into the top
                // of a 64-bit integer, shifted down with the sign.
                juce::uint64 u = 0;
                for (int b = 0; b < width; ++b)
                    u = u << 8 | from[le ? width - 1 - b : b];
                auto s = (juce::int64) (u << (64 - 8 * width)) >> (64 - 8 * width);
                if (layout.unsigned8)
                    s = (juce::int64) u - 128;
                value = (float) ((double) s * scale);
            }
            std::memcpy (dest[c] + offset + i, &value, sizeof (float));
        }
    }
}
