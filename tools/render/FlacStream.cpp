/*
 * Walks the raw bytes of a FLAC file to find its offsets and claimed length, and runs libFLAC's
 * stream decoder to count the frames that really decode. The byte walkers seek in a stream the
 * caller has opened and leave its position moved, while count() opens a stream of its own. The
 * offset streamStart() finds is the start the other functions expect, since they look for the
 * marker or skip it there.
 */
#include "FlacStream.h"

#include "ReadableFile.h"

#include <FLAC/stream_decoder.h>

#include <cstring>

namespace FlacStream
{
juce::int64 streamStart (juce::InputStream& in)
{
    juce::int64 at = 0;
    // Tags may follow one another; the bound ends the walk even in a file that is one tag after
    // another.
    for (int tags = 0; tags < 16; ++tags)
    {
        unsigned char h[10] = {};
        if (! in.setPosition (at) || in.read (h, 10) != 10 || std::memcmp (h, "ID3", 3) != 0)
            break;
        // Seven bits count in each byte: 00 00 02 01 gives 2 * 128 + 1 = 257, so without a footer
        // the next look is 267 bytes on.
        const auto size = (juce::int64) (h[6] & 0x7f) << 21 | (juce::int64) (h[7] & 0x7f) << 14 |
                          (juce::int64) (h[8] & 0x7f) << 7 | (juce::int64) (h[9] & 0x7f);
        at += 10 + size + ((h[5] & 0x10) != 0 ? 10 : 0);
    }
    return at;
}

juce::int64 framesStart (juce::InputStream& in, juce::int64 at)
{
    at += 4;
    for (int blocks = 0; blocks < 1 << 16; ++blocks)
    {
        unsigned char h[4] = {};
        if (! in.setPosition (at) || in.read (h, 4) != 4)
            break;
        // The stored length leaves out the block's own header: a 34-byte STREAMINFO moves on by
        // 38, so frames right after it begin at start + 42.
        at += 4 + (h[1] << 16 | h[2] << 8 | h[3]);
        if ((h[0] & 0x80) != 0)
            break;
    }
    return at;
}

juce::int64 claimedFrames (juce::InputStream& in, juce::int64 start)
{
    unsigned char info[4 + 4 + 18] = {};
    if (! in.setPosition (start) || in.read (info, (int) sizeof (info)) != (int) sizeof (info) ||
        std::memcmp (info, "fLaC", 4) != 0 || (info[4] & 0x7f) != 0)
        return 0;
    // In the STREAMINFO: 80 bits of block and frame sizes, 20 of the rate, 3
    // of channels, 5 of bits per sample, then the 36 of the total.
    const auto* streamInfo = info + 8;
    // The fields before the total take 108 bits, so it begins in the low half of byte 13. Widening
    // before the shift keeps those top four bits.
    return (juce::int64) (streamInfo[13] & 0x0f) << 32 | (juce::int64) juce::ByteOrder::bigEndianInt (streamInfo + 14);
}

std::unique_ptr<juce::InputStream> open (const juce::File& file, juce::int64 start)
{
    auto stream = ReadableFile::open (file).stream;
    if (stream == nullptr || start == 0)
        return stream;
    const auto length = stream->getTotalLength() - start;
    // The substream takes ownership of the file stream. A start past the end is clamped to an
    // empty range, because SubregionStream takes a negative length as "up to the end of the
    // source".
    return std::make_unique<juce::SubregionStream> (stream.release(), start, std::max<juce::int64> (0, length), true);
}

Count count (const juce::File& file, juce::int64 start, juce::int64 claimed, int channels, int bits)
{
    struct Context
    {
        Context (const juce::File& f, juce::int64 from)
            : stream (open (f, from))
        {
        }
        std::unique_ptr<juce::InputStream> stream;
        Count count;
        juce::int64 claimed = 0;
        unsigned channels = 0, bits = 0;
        bool failed = false; // a frame failed (of a stream of no given length)
    } context (file, start);
    context.claimed = claimed;
    context.channels = (unsigned) channels;
    context.bits = (unsigned) bits;

    if (context.stream == nullptr)
        return { 0, true };

    const auto read = [] (const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* c)
    {
        auto& s = *static_cast<Context*> (c)->stream;
        const auto n = s.read (buffer, (int) std::min<size_t> (*bytes, 1 << 20));
        *bytes = (size_t) std::max (0, n);
        return n > 0 ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    };
    const auto write = [] (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const[], void* c)
    {
        auto& decoding = *static_cast<Context*> (c);
        if (frame->header.channels != decoding.channels || frame->header.bits_per_sample != decoding.bits)
        {
            decoding.count.damaged = true;
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        }
        // Without a claimed length, an earlier error becomes damage only when another frame
        // decodes after it; bytes trailing the last frame never get this far.
        if (decoding.failed)
            decoding.count.damaged = true;
        decoding.count.frames += frame->header.blocksize;
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    };
    const auto error = [] (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* c)
    {
        auto& decoding = *static_cast<Context*> (c);
        // With 10000 frames claimed, an error after 8192 is damage, but one after all 10000 is
        // only trailing data.
        if (decoding.claimed == 0)
            decoding.failed = true;
        else if (decoding.count.frames < decoding.claimed)
            decoding.count.damaged = true;
    };

    auto* decoder = FLAC__stream_decoder_new();
    if (decoder == nullptr)
        return { 0, true };
    // Decoding runs only if the initialisation succeeded. With nothing claimed the frame
    // comparison cannot hold, so the last condition catches a stream where errors came and no
    // frame decoded.
    if (FLAC__stream_decoder_init_stream (decoder, read, nullptr, nullptr, nullptr, nullptr, write, nullptr, error,
                                          &context) != FLAC__STREAM_DECODER_INIT_STATUS_OK ||
        (! FLAC__stream_decoder_process_until_end_of_stream (decoder) && context.count.frames < claimed) ||
        (context.failed && context.count.frames == 0))
        context.count.damaged = true;
    FLAC__stream_decoder_delete (decoder);
    return context.count;
}
} // namespace FlacStream
