/*
 * Checks an input file once, then hands out readers that rest on what the check found. The opening
 * step records the file's size, time and identity, picks a path from the leading bytes, and fills
 * in the public fields. WAV and AIFF get their layout from PcmLayout, while FLAC goes through a
 * trial reader and a count of its frames. Whether `pcm` holds a value is what later tells the two
 * paths apart. The change check takes a second record and compares it with the first.
 */
#include "AudioInput.h"

#include "AudioFormats.h"
#include "BadInput.h"
#include "FileKind.h"
#include "FlacStream.h"
#include "NativePath.h"
#include "PcmReader.h"
#include "ReadableFile.h"

#if ! JUCE_WINDOWS
#include <sys/stat.h>
#endif

namespace
{
// What a file's first bytes say it is: the name's extension is not asked,
// so that a file is read the same way however it is named.
enum class Sniffed
{
    wav,
    aiff,
    flac,
    unknown
};

// Reads from the stream's current position and leaves it after the bytes taken, not back at the
// start. A file shorter than four bytes is unknown.
Sniffed sniff (juce::InputStream& in)
{
    char b[4] = {};
    if (in.read (b, 4) != 4)
        return Sniffed::unknown;
    if (std::memcmp (b, "RIFF", 4) == 0 || std::memcmp (b, "RF64", 4) == 0)
        return Sniffed::wav;
    if (std::memcmp (b, "FORM", 4) == 0)
        return Sniffed::aiff;
    // An ID3v2 tag may stand before the FLAC marker, so any file starting with such a tag takes
    // the FLAC path and has to prove itself there.
    if (std::memcmp (b, "fLaC", 4) == 0 || std::memcmp (b, "ID3", 3) == 0)
        return Sniffed::flac;
    return Sniffed::unknown;
}

// If stat fails, the size stays -1, which differs from that of any real file. On Windows device
// and index stay 0, so there only size and time can tell files apart.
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
    // Recorded before any content is read, so a change made during the checks below also shows up
    // later.
    in.seen = seenNow (file);
    const auto kind = sniff (*opened.stream);
    // The extension only picks the wording here; both unknown cases are refused.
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
    in.flacStart = FlacStream::streamStart (*opened.stream);
    // Needs `format` and `flacStart` set and `pcm` empty. `length` is still 0, so this reader
    // keeps its own length.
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

    // The framework's reader keeps 32 of the total's 36 bits.
    const auto claimed = FlacStream::claimedFrames (*opened.stream, in.flacStart);
    // For example, of 4294967396 claimed frames the reader would keep 100. A claim of 0 means the
    // header gives no length.
    if (claimed != 0)
        in.length = claimed;

    const auto count = FlacStream::count (file, in.flacStart, claimed, channels, in.bitsPerSample);
    if (count.damaged)
        throw BadInput{ "input " + file.getFileName() + " is damaged: its header claims " + juce::String (in.length) +
                        " frames, " + juce::String (count.frames) + " decode before the data fails its checks" };
    // A header claiming 48000 frames with 47000 decoded is refused; a count above the claim is
    // not.
    if (count.frames < in.length)
        throw BadInput{ "input " + file.getFileName() + " is damaged: its header claims " + juce::String (in.length) +
                        " frames, the file holds " + juce::String (count.frames) };
    const auto framesStart = FlacStream::framesStart (*opened.stream, in.flacStart);
    if (framesStart > opened.stream->getTotalLength())
        throw BadInput{ "input " + file.getFileName() + " is damaged: its metadata is cut short" };
    // With no bytes after the metadata, the stream is simply empty and passes with length 0.
    if (claimed == 0 && count.frames == 0 && framesStart < opened.stream->getTotalLength())
        throw BadInput{ "input " + file.getFileName() +
                        " is damaged: its header gives no length and its first frame fails its checks" };
    if (claimed == 0)
        in.length = count.frames; // every frame of a stream of no given length
    return in;
}

std::unique_ptr<juce::AudioFormatReader> AudioInput::createReader() const
{
    auto stream = pcm.has_value() ? ReadableFile::open (file).stream : FlacStream::open (file, flacStart);
    if (stream == nullptr)
        return nullptr;
    if (pcm.has_value())
        return std::make_unique<PcmReader> (stream.release(), *pcm);
    // With false, a failed opening leaves the stream to `stream`, which frees it.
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
    // Catches a rewrite that kept the size, or another file put under the same name.
    if (now.modified != seen.modified || now.device != seen.device || now.index != seen.index)
        return "input " + file.getFullPathName() + " changed while it rendered";
    return {};
}
