#include "AudioInput.h"

#include "AudioFormats.h"
#include "BadInput.h"
#include "FileKind.h"
#include "NativePath.h"
#include "PcmReader.h"
#include "ReadableFile.h"

#include <FLAC/stream_decoder.h>

#if ! JUCE_WINDOWS
#include <sys/stat.h>
#endif

namespace
{
// Where a FLAC stream starts: after any ID3v2 tags (10 bytes of header, the
// syncsafe size, and 10 more when the tag has a footer), as taggers put them.
juce::int64 flacStreamStart (juce::InputStream& in)
{
    juce::int64 at = 0;
    for (int tags = 0; tags < 16; ++tags)
    {
        unsigned char h[10] = {};
        if (! in.setPosition (at) || in.read (h, 10) != 10 || std::memcmp (h, "ID3", 3) != 0)
            break;
        const auto size = (juce::int64) (h[6] & 0x7f) << 21 | (juce::int64) (h[7] & 0x7f) << 14 |
                          (juce::int64) (h[8] & 0x7f) << 7 | (juce::int64) (h[9] & 0x7f);
        at += 10 + size + ((h[5] & 0x10) != 0 ? 10 : 0);
    }
    return at;
}

// Where a FLAC stream's frames start: after "fLaC" and its metadata blocks
// (each a 4-byte header, the last flagged, then its 24-bit length).
juce::int64 flacFramesStart (juce::InputStream& in, juce::int64 at)
{
    at += 4;
    for (int blocks = 0; blocks < 1 << 16; ++blocks)
    {
        unsigned char h[4] = {};
        if (! in.setPosition (at) || in.read (h, 4) != 4)
            break;
        at += 4 + (h[1] << 16 | h[2] << 8 | h[3]);
        if ((h[0] & 0x80) != 0)
            break;
    }
    return at;
}

// The file's FLAC stream, from its start; nothing when it cannot be opened.
std::unique_ptr<juce::InputStream> openFlacStream (const juce::File& file, juce::int64 start)
{
    auto stream = ReadableFile::open (file).stream;
    if (stream == nullptr || start == 0)
        return stream;
    const auto length = stream->getTotalLength() - start;
    return std::make_unique<juce::SubregionStream> (stream.release(), start, std::max<juce::int64> (0, length), true);
}

// Decodes a FLAC file to count the frames it really holds. A frame that fails
// its checks within the claimed length counts as damage, since a decoder
// fills it with silence; what follows the last frame (a tag) does not. Of a
// stream whose header gives no length (`claimed` 0, as a pipe gets it), a
// frame that fails before another decodes, or before any does, is damage.
// So is a frame whose channels or sample size are not the header's: the
// reader would take them as the header's.
struct FlacCount
{
    juce::int64 frames = 0;
    bool damaged = false;
};

FlacCount framesInFlacFile (const juce::File& file, juce::int64 start, juce::int64 claimed, int channels, int bits)
{
    struct Context
    {
        Context (const juce::File& f, juce::int64 from)
            : stream (openFlacStream (f, from))
        {
        }
        std::unique_ptr<juce::InputStream> stream;
        FlacCount count;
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
        if (decoding.failed)
            decoding.count.damaged = true;
        decoding.count.frames += frame->header.blocksize;
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    };
    const auto error = [] (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* c)
    {
        auto& decoding = *static_cast<Context*> (c);
        if (decoding.claimed == 0)
            decoding.failed = true;
        else if (decoding.count.frames < decoding.claimed)
            decoding.count.damaged = true;
    };

    auto* decoder = FLAC__stream_decoder_new();
    if (decoder == nullptr)
        return { 0, true };
    if (FLAC__stream_decoder_init_stream (decoder, read, nullptr, nullptr, nullptr, nullptr, write, nullptr, error,
                                          &context) != FLAC__STREAM_DECODER_INIT_STATUS_OK ||
        (! FLAC__stream_decoder_process_until_end_of_stream (decoder) && context.count.frames < claimed) ||
        (context.failed && context.count.frames == 0))
        context.count.damaged = true;
    FLAC__stream_decoder_delete (decoder);
    return context.count;
}
// What a file's first bytes say it is: the name's extension is not asked,
// so that a file is read the same way however it is named.
enum class Sniffed
{
    wav,
    aiff,
    flac,
    unknown
};

Sniffed sniff (juce::InputStream& in)
{
    char b[4] = {};
    if (in.read (b, 4) != 4)
        return Sniffed::unknown;
    if (std::memcmp (b, "RIFF", 4) == 0 || std::memcmp (b, "RF64", 4) == 0)
        return Sniffed::wav;
    if (std::memcmp (b, "FORM", 4) == 0)
        return Sniffed::aiff;
    if (std::memcmp (b, "fLaC", 4) == 0 || std::memcmp (b, "ID3", 3) == 0)
        return Sniffed::flac;
    return Sniffed::unknown;
}

AudioInput::Seen seenNow (const juce::File& file)
{
    AudioInput::Seen seen;
#if JUCE_WINDOWS
    seen.size = file.getSize();
    seen.modified = file.getLastModificationTime().toMilliseconds();
#else
    struct stat info
    {
    };
    if (::stat (NativePath::of (file).c_str(), &info) == 0)
    {
        seen.size = (juce::int64) info.st_size;
        seen.modified = (juce::int64) info.st_mtim.tv_sec * 1000000000 + info.st_mtim.tv_nsec;
        seen.device = (juce::uint64) info.st_dev;
        seen.index = (juce::uint64) info.st_ino;
    }
#endif
    return seen;
}
} // namespace

AudioInput AudioInput::open (const juce::File& file)
{
    const auto name = file.getFullPathName();
    if (FileKind::of (file) == FileKind::Kind::folder)
        throw BadInput{ "input " + name + " is a folder, not an audio file" };
    if (FileKind::of (file) == FileKind::Kind::missing)
        throw BadInput{ "input file " + name + " does not exist" };
    auto opened = ReadableFile::open (file);
    if (opened.stream == nullptr)
        throw BadInput{ "input " + name + " " + opened.error };

    AudioInput in;
    in.file = file;
    in.seen = seenNow (file);
    const auto kind = sniff (*opened.stream);
    if (kind == Sniffed::unknown && AudioFormats::forFile (file) != nullptr)
        throw BadInput{ "input " + file.getFileName() + " cannot be read: its bytes are not WAV, AIFF or FLAC" };
    if (kind == Sniffed::unknown)
        throw BadInput{ "input " + file.getFileName() + ": unsupported format (WAV, AIFF or FLAC)" };

    if (kind != Sniffed::flac)
    {
        // Buffered: a file of many small chunks is walked in few reads.
        juce::BufferedInputStream buffered (*opened.stream, 1 << 16);
        in.pcm = kind == Sniffed::wav ? PcmLayout::ofWav (buffered, file.getFileName())
                                      : PcmLayout::ofAiff (buffered, file.getFileName());
        in.channels = in.pcm->channels;
        in.sampleRate = in.pcm->sampleRate;
        in.length = in.pcm->frames;
        in.bitsPerSample = in.pcm->containerBytes * 8;
        in.isFloat = in.pcm->isFloat;
        in.readToEnd = in.pcm->readToEnd;
        return in;
    }

    in.format = std::make_shared<juce::FlacAudioFormat>();
    in.flacStart = flacStreamStart (*opened.stream);
    const auto reader = in.createReader();
    if (reader == nullptr)
        throw BadInput{ "input " + file.getFileName() + " cannot be read as FLAC" };

    // FLAC stores the channel count in 3 bits, which the reader widens with
    // its sign.
    const int channels = (int) (juce::uint16) reader->numChannels;
    if (channels < 1 || channels > 2)
        throw BadInput{ "input has " + juce::String (channels) + " channels; the plug-in takes mono or stereo" };
    if (reader->sampleRate < 8000.0 || reader->sampleRate > 384000.0)
        throw BadInput{ "input sample rate " + juce::String (reader->sampleRate) + " Hz is not supported" };

    in.channels = channels;
    in.sampleRate = reader->sampleRate;
    in.length = reader->lengthInSamples;
    in.bitsPerSample = (int) reader->bitsPerSample;
    in.isFloat = reader->usesFloatingPointData;

    // The total the STREAMINFO gives, in its 36 bits (the framework's reader
    // keeps 32 of them); 0 when it gives none.
    juce::int64 claimed = 0;
    unsigned char info[4 + 4 + 18] = {};
    if (opened.stream->setPosition (in.flacStart) &&
        opened.stream->read (info, (int) sizeof (info)) == (int) sizeof (info) && std::memcmp (info, "fLaC", 4) == 0 &&
        (info[4] & 0x7f) == 0)
    {
        const auto* streamInfo = info + 8;
        const auto total =
            (juce::int64) (streamInfo[13] & 0x0f) << 32 | (juce::int64) juce::ByteOrder::bigEndianInt (streamInfo + 14);
        claimed = total;
    }
    if (claimed != 0)
        in.length = claimed;

    const auto count = framesInFlacFile (file, in.flacStart, claimed, channels, in.bitsPerSample);
    if (count.damaged)
        throw BadInput{ "input " + file.getFileName() + " is damaged: its header claims " + juce::String (in.length) +
                        " frames, " + juce::String (count.frames) + " decode before the data fails its checks" };
    if (count.frames < in.length)
        throw BadInput{ "input " + file.getFileName() + " is damaged: its header claims " + juce::String (in.length) +
                        " frames, the file holds " + juce::String (count.frames) };
    const auto framesStart = flacFramesStart (*opened.stream, in.flacStart);
    if (framesStart > opened.stream->getTotalLength())
        throw BadInput{ "input " + file.getFileName() + " is damaged: its metadata is cut short" };
    if (claimed == 0 && count.frames == 0 && framesStart < opened.stream->getTotalLength())
        throw BadInput{ "input " + file.getFileName() +
                        " is damaged: its header gives no length and its first frame fails its checks" };
    if (claimed == 0)
        in.length = count.frames; // every frame of a stream of no given length
    return in;
}

std::unique_ptr<juce::AudioFormatReader> AudioInput::createReader() const
{
    auto stream = pcm.has_value() ? ReadableFile::open (file).stream : openFlacStream (file, flacStart);
    if (stream == nullptr)
        return nullptr;
    if (pcm.has_value())
        return std::make_unique<PcmReader> (stream.release(), *pcm);
    std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (stream.get(), false));
    if (reader != nullptr)
    {
        stream.release(); // the reader owns it now
        if (length > reader->lengthInSamples)
            reader->lengthInSamples = length; // beyond the 32 bits the reader keeps
    }
    return reader;
}

juce::String AudioInput::changedSinceOpened() const
{
    const auto now = seenNow (file);
    if (now.size != seen.size)
        return "input " + file.getFullPathName() + " changed while it rendered (" + juce::String (seen.size) +
               " bytes, now " + juce::String (now.size) + ")";
    if (now.modified != seen.modified || now.device != seen.device || now.index != seen.index)
        return "input " + file.getFullPathName() + " changed while it rendered";
    return {};
}
