/*
 * Turns the stored samples into float blocks for JUCE's reader interface. readSamples() fetches
 * raw frames into `block`, convert() picks the byte order, and convertAs() picks the sample type
 * once per block, so that the loop in deinterleave() runs with a fixed width and conversion. It
 * relies on the layout having passed the checks in PcmLayout, which limit the channel count and
 * the sample widths handled here.
 */
#include "PcmReader.h"

#include <cstring>

// The base class takes ownership of `source` and deletes it. `bitsPerSample` is the container's
// width, not `validBits`. The block holds 4096 frames: 24576 bytes for 24-bit stereo.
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
        // With 10000 frames in the file, a read of 4096 from 8000 wants 2000; the other 2096
        // become silence, and this does not count as cut short.
        const int frames = std::min (numSamples, framesPerRead);
        // The frames before the end the layout gives; the base class pads
        // reads past it with silence.
        const auto wanted = (int) juce::jlimit<juce::int64> (0, frames, lengthInSamples - start);
        int got = 0;
        // A failed read counts as 0 bytes, and a frame that arrives incomplete is dropped: 14
        // bytes of 4-byte frames give 3.
        if (wanted > 0 && input->setPosition (layout.dataStart + start * bytesPerFrame))
            got = std::max (0, input->read (block.get(), wanted * bytesPerFrame)) / bytesPerFrame;
        if (got < wanted)
        {
            // The loop carries on after a short read, so the rest of the destination is still
            // filled. `cutShort` is not cleared by later reads.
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

namespace
{
// Deinterleaves `frames` frames of `channels` samples of `width` bytes, each
// turned into a float by `sample`, into the destination channels there are
// (the reader's float samples travel in its int buffers).
template <int width, typename Sample>
void deinterleave (const unsigned char* from, int frames, int channels, int* const* dest, int numDest, int offset,
                   Sample sample)
{
    for (int c = 0; c < channels; ++c)
    {
        // A null destination is a channel the caller does not want.
        if (c >= numDest || dest[c] == nullptr)
            continue;
        auto* out = dest[c] + offset;
        // For 16-bit stereo, channel 1 starts at byte 2 and moves on by 4.
        const auto* p = from + c * width;
        for (int i = 0; i < frames; ++i, p += channels * width)
        {
            const float value = sample (p);
            // Copies the float's bits; assigning it to the int would convert the value instead.
            std::memcpy (out + i, &value, sizeof (float));
        }
    }
}

// A signed integer container of `width` bytes as value / 2^(8 width - 1): a
// power of two, so the conversion of every integer up to 24 bits is exact.
template <int width, bool littleEndian>
float fromInteger (const unsigned char* p)
{
    juce::uint32 u = 0;
    for (int b = 0; b < width; ++b)
        u = u << 8 | p[littleEndian ? width - 1 - b : b];
    // Moves the sample's sign bit to bit 31 and back, which extends the sign. The little-endian
    // 24-bit bytes 00 00 C0 give 0xC00000, then -4194304, and so -0.5 after scaling.
    const auto s = (juce::int32) (u << (32 - 8 * width)) >> (32 - 8 * width);
    return (float) ((double) s * (1.0 / (double) (1ll << (8 * width - 1))));
}

template <bool littleEndian>
float fromFloat32 (const unsigned char* p)
{
    const juce::uint32 bits = littleEndian ? juce::ByteOrder::littleEndianInt (p) : juce::ByteOrder::bigEndianInt (p);
    float value = 0.0f;
    std::memcpy (&value, &bits, 4);
    return value;
}

template <bool littleEndian>
float fromFloat64 (const unsigned char* p)
{
    const juce::uint64 bits =
        littleEndian ? juce::ByteOrder::littleEndianInt64 (p) : juce::ByteOrder::bigEndianInt64 (p);
    double value = 0.0;
    std::memcpy (&value, &bits, 8);
    return (float) value;
}

template <bool le>
void convertAs (const PcmLayout& l, const unsigned char* from, int frames, int* const* dest, int numDest, int offset)
{
    // Float is tested first because a 4-byte container may hold either kind. checkSamples() leaves
    // only 4-byte integers for the last branch. Unsigned 8-bit values map 0 to -1, 128 to 0 and
    // 255 to 0.9921875.
    const int n = l.channels;
    if (l.isFloat && l.containerBytes == 4)
        deinterleave<4> (from, frames, n, dest, numDest, offset, fromFloat32<le>);
    else if (l.isFloat)
        deinterleave<8> (from, frames, n, dest, numDest, offset, fromFloat64<le>);
    else if (l.containerBytes == 1 && l.unsigned8)
        deinterleave<1> (from, frames, n, dest, numDest, offset,
                         [] (const unsigned char* p) { return (float) ((double) (*p - 128) * (1.0 / 128.0)); });
    else if (l.containerBytes == 1)
        deinterleave<1> (from, frames, n, dest, numDest, offset, fromInteger<1, le>);
    else if (l.containerBytes == 2)
        deinterleave<2> (from, frames, n, dest, numDest, offset, fromInteger<2, le>);
    else if (l.containerBytes == 3)
        deinterleave<3> (from, frames, n, dest, numDest, offset, fromInteger<3, le>);
    else
        deinterleave<4> (from, frames, n, dest, numDest, offset, fromInteger<4, le>);
}
} // namespace

void PcmReader::convert (const unsigned char* from, int frames, int* const* dest, int numDest, int offset) const
{
    if (layout.littleEndian)
        convertAs<true> (layout, from, frames, dest, numDest, offset);
    else
        convertAs<false> (layout, from, frames, dest, numDest, offset);
}
