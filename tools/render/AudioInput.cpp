/*
 * Turns a path into a checked description of its audio, or throws BadInput at the first thing that
 * rules it out. The tests run from cheap to costly: the kind of file, whether it opens, its
 * extension, its header, and last a count of the frames really present. That count decodes a FLAC
 * file from start to end, but is plain arithmetic on byte offsets for the other formats. Each pass
 * opens its own stream, so none disturbs the position of another.
 */
#include "AudioInput.h"

#include "AudioFormats.h"
#include "BadInput.h"
#include "FileKind.h"
#include "ReadableFile.h"
#include "StreamedWav.h"

#include <FLAC/stream_decoder.h>

namespace
{
// A file stream that remembers where it was last positioned: the readers of
// uncompressed formats seek to the start of the sample data to read frame 0.
class SeekRecordingStream final : public juce::InputStream
{
public:
    // Takes ownership of the stream, which must not be null: the calls below forward to it without
    // a check.
    explicit SeekRecordingStream (std::unique_ptr<juce::InputStream> s)
        : source (std::move (s))
    {
    }

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    int read (void* dest, int bytes) override { return source->read (dest, bytes); }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition (juce::int64 position) override
    {
        // Noted before the seek is tried, so it holds the last position asked for, even when the
        // seek fails.
        lastSeek = position;
        return source->setPosition (position);
    }

    // Stays -1 until something seeks, which tells "never positioned" apart from a seek to the
    // first byte.
    juce::int64 lastSeek = -1;

private:
    std::unique_ptr<juce::InputStream> source;
};

// Frames an uncompressed file really holds: the bytes from the start of its
// sample data to the end of the file, in whole frames.
juce::int64 framesInUncompressedFile (const juce::File& file, juce::AudioFormat& format, int channels, int bits)
{
    auto stream = ReadableFile::open (file).stream;
    if (stream == nullptr)
        return 0;
    // A raw pointer, because a reader that is created takes ownership of the stream while this
    // function still needs to ask it for the position. It stays valid as long as the reader lives.
    auto* recorder = new SeekRecordingStream (std::move (stream));
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (recorder, false));
    if (reader == nullptr)
    {
        // The false above tells the format to leave the stream alone when it fails, so it has to
        // be deleted here.
        delete recorder;
        return 0;
    }

    juce::AudioBuffer<float> frame (channels, 1);
    // Only the seek this causes matters; the sample itself is thrown away.
    reader->read (&frame, 0, 1, 0, true, true);
    const auto dataStart = recorder->lastSeek;
    // Stereo at 24 bits gives 2 * 24 / 8 = 6 bytes.
    const auto bytesPerFrame = (juce::int64) channels * bits / 8;
    if (dataStart < 0 || bytesPerFrame <= 0)
        return 0;
    // The division drops a partial last frame: 1000 bytes with data from byte 44 leave 956, which
    // is 159 frames of 6 bytes. A data start beyond the end of the file counts as 0.
    return std::max<juce::int64> (0, (recorder->getTotalLength() - dataStart) / bytesPerFrame);
}

// Decodes a FLAC file to count the frames it really holds. A frame that fails
// its checks within the claimed length counts as damage, since a decoder
// fills it with silence; what follows the last frame (a tag) does not.
struct FlacCount
{
    juce::int64 frames = 0;
    bool damaged = false;
};

FlacCount framesInFlacFile (const juce::File& file, juce::int64 claimed)
{
    // The decoder's callbacks are plain functions, so the lambdas capture nothing and reach this
    // state through the client pointer, the last argument of each.
    struct Context
    {
        explicit Context (const juce::File& f)
            : stream (ReadableFile::open (f).stream)
        {
        }
        std::unique_ptr<juce::InputStream> stream;
        FlacCount count;
        juce::int64 claimed = 0;
    } context (file);
    context.claimed = claimed;

    if (context.stream == nullptr)
        return { 0, true };

    const auto read = [] (const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* c)
    {
        auto& s = *static_cast<Context*> (c)->stream;
        // The cap keeps the size within an int; the decoder asks again for the rest.
        const auto n = s.read (buffer, (int) std::min<size_t> (*bytes, 1 << 20));
        *bytes = (size_t) std::max (0, n);
        // A failed read ends the stream just as the end of the file does, and so shows up as too
        // few frames.
        return n > 0 ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    };
    const auto write = [] (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const[], void* c)
    {
        // The block size counts samples per channel, so a stereo block of 4096 adds 4096 frames,
        // not 8192.
        static_cast<Context*> (c)->count.frames += frame->header.blocksize;
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    };
    const auto error = [] (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* c)
    {
        auto& decoding = *static_cast<Context*> (c);
        // With 10000 frames claimed, an error after 8192 marks the file as damaged; one after all
        // 10000 is ignored.
        if (decoding.count.frames < decoding.claimed)
            decoding.count.damaged = true;
    };

    auto* decoder = FLAC__stream_decoder_new();
    if (decoder == nullptr)
        return { 0, true };
    // The null callbacks are the optional ones for seeking, position, length, end of file and
    // metadata: decoding here runs once, straight through. A decoder that gives up counts as
    // damage only if frames are still owed.
    if (FLAC__stream_decoder_init_stream (decoder, read, nullptr, nullptr, nullptr, nullptr, write, nullptr, error,
                                          &context) != FLAC__STREAM_DECODER_INIT_STATUS_OK ||
        (! FLAC__stream_decoder_process_until_end_of_stream (decoder) && context.count.frames < claimed))
        context.count.damaged = true;
    FLAC__stream_decoder_delete (decoder);
    return context.count;
}
} // namespace

AudioInput AudioInput::open (const juce::File& file)
{
    const auto name = file.getFullPathName();
    // Folders and missing files are told apart before the file is opened, so that each gets its
    // own message.
    if (FileKind::of (file) == FileKind::Kind::folder)
        throw BadInput{ "input " + name + " is a folder, not an audio file" };
    if (FileKind::of (file) == FileKind::Kind::missing)
        throw BadInput{ "input file " + name + " does not exist" };
    if (const auto opened = ReadableFile::open (file); opened.stream == nullptr)
        throw BadInput{ "input " + name + " " + opened.error };

    AudioInput in;
    in.file = file;
    in.format = AudioFormats::forFile (file);
    if (in.format == nullptr)
        throw BadInput{ "input " + file.getFileName() + ": unsupported format (WAV, AIFF or FLAC)" };

    // Needs the file and format set above, since createReader works from those two members.
    const auto reader = in.createReader();
    if (reader == nullptr)
        throw BadInput{ "input " + file.getFileName() + " cannot be read as " + in.format->getFormatName() };

    // Every supported format stores the channel count in 16 bits, which the
    // framework's readers widen with its sign.
    const int channels = (int) (juce::uint16) reader->numChannels;
    // A stored count of 40000 would arrive as -25536; the cast above restores 40000, so the
    // message shows the file's own number.
    if (channels < 1 || channels > 2)
        throw BadInput{ "input has " + juce::String (channels) + " channels; the plug-in takes mono or stereo" };
    if (reader->sampleRate < 8000.0 || reader->sampleRate > 384000.0)
        throw BadInput{ "input sample rate " + juce::String (reader->sampleRate) + " Hz is not supported" };

    in.channels = channels;
    in.sampleRate = reader->sampleRate;
    in.length = reader->lengthInSamples;
    in.bitsPerSample = (int) reader->bitsPerSample;
    in.isFloat = reader->usesFloatingPointData;

    if (dynamic_cast<juce::FlacAudioFormat*> (in.format.get()) != nullptr)
    {
        // Compressed frames vary in size, so the file's length in bytes says nothing about how
        // many there are.
        const auto count = framesInFlacFile (file, in.length);
        if (count.damaged)
            throw BadInput{ "input " + file.getFileName() + " is damaged: its header claims " +
                            juce::String (in.length) + " frames, " + juce::String (count.frames) +
                            " decode before the data fails its checks" };
        // Reached when the data simply stops early without a failed check. More frames than
        // claimed are accepted, and the claimed length stands.
        if (count.frames < in.length)
            throw BadInput{ "input " + file.getFileName() + " is damaged: its header claims " +
                            juce::String (in.length) + " frames, the file holds " + juce::String (count.frames) };
    }
    else if (in.length > 0)
    {
        const auto real = framesInUncompressedFile (file, *in.format, channels, in.bitsPerSample);
        // The header is examined for open sizes only when the data falls short, and only for WAV;
        // a short AIFF file is always refused.
        if (real < in.length && dynamic_cast<juce::WavAudioFormat*> (in.format.get()) != nullptr &&
            StreamedWav::sizesLeftOpen (file))
        {
            // The claim is replaced by the count, so that later code sees only frames that exist.
            in.length = real;
            in.readToEnd = true;
        }
        else if (real < in.length)
            throw BadInput{ "input " + file.getFileName() + " is damaged: its header claims " +
                            juce::String (in.length) + " frames, the file holds " + juce::String (real) };
    }

    return in;
}

std::unique_ptr<juce::AudioFormatReader> AudioInput::createReader() const
{
    auto stream = ReadableFile::open (file).stream;
    if (stream == nullptr)
        return nullptr;
    // The stream stays owned here during the call, so a format that refuses it leaks nothing. Once
    // a reader exists, ownership must be let go, or the stream would be deleted twice.
    std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (stream.get(), false));
    if (reader != nullptr)
        stream.release(); // the reader owns it now
    return reader;
}
