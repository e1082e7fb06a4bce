/*
 * Finds where a WAV or RF64 file keeps its samples and how they are stored. The walk over the
 * chunks only collects the raw fmt bytes and the position and size of the data; the fields are
 * interpreted after it, so either chunk may come first. Channels, rate and sample widths are
 * checked before anything is divided by the bytes per frame, and the claimed frames are then
 * compared with what the file holds. A refusal is thrown from wherever it is found, so no partly
 * filled layout is returned.
 */
#include "PcmLayout.h"

#include "PcmChunks.h"

using namespace PcmChunks;

namespace
{
// WAVE_FORMAT_EXTENSIBLE's sub-formats: KSDATAFORMAT_SUBTYPE_PCM and
// _IEEE_FLOAT share this tail; the B-format ambisonic PCM one is its own.
constexpr unsigned char guidTail[14] = { 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                         0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
constexpr unsigned char ambisonicPcm[16] = { 0x01, 0x00, 0x00, 0x00, 0x21, 0x07, 0xd3, 0x11,
                                             0x86, 0x44, 0xc8, 0xc1, 0xca, 0x00, 0x00, 0x00 };
} // namespace

PcmLayout PcmLayout::ofWav (juce::InputStream& in, const juce::String& name)
{
    const auto size = in.getTotalLength();
    const auto head = bytesAt (in, 0, 12);
    if (head.got < 12 || ! (is (head.b, "RIFF") || is (head.b, "RF64")) || ! is (head.b + 8, "WAVE"))
        refuse (name, "cannot be read as WAV: no WAVE form after its RIFF header");
    const bool rf64 = is (head.b, "RF64");
    const bool riffSizeOpen = le32 (head.b + 4) == 0xffffffffu;

    bool gotFormat = false, gotData = false, dataSizeOpen = false;
    unsigned char fmt[40] = {};
    juce::uint32 fmtLength = 0;
    juce::uint64 dataLength = 0, rf64DataLength = 0;
    juce::int64 dataStart = 0;
    juce::int64 pos = 12;
    if (rf64)
    {
        const auto ds64 = bytesAt (in, 12, 36);
        if (ds64.got < 36 || ! is (ds64.b, "ds64") || le32 (ds64.b + 4) < 28)
            refuse (name, "cannot be read as WAV: an RF64 file without a whole ds64 chunk");
        // In this buffer the 64-bit RIFF size is at 8 and the 64-bit data size at 16. With the
        // smallest ds64 body, 28 bytes, the walk starts at 20 + 28 = 48.
        rf64DataLength = le64 (ds64.b + 16);
        const auto length = le32 (ds64.b + 4);
        pos = 20 + (juce::int64) length + (length & 1);
    }

    // Every turn moves on by at least a chunk header, so the walk ends.
    while (pos + 8 <= size)
    {
        // A chunk header and the 40 fmt bytes an extensible format needs. The loop condition
        // ensures that the 8 header bytes are in the file; body bytes past its end read as 0.
        const auto chunk = bytesAt (in, pos, 8 + 40);
        const auto length = le32 (chunk.b + 4);
        const auto body = pos + 8;
        // Chunks are padded to an even length, and the pad byte is not part of `length`. The sum
        // is 64-bit, so a length of 0xFFFFFFFF cannot wrap around.
        const auto end = body + (juce::int64) length + (length & 1);
        if (is (chunk.b, "fmt ") && ! gotFormat)
        {
            if (length < 16 || chunk.got < 8 + 16)
                refuse (name, "is damaged: its fmt chunk is cut short");
            gotFormat = true;
            fmtLength = length;
            // May also copy bytes that follow a 16-byte fmt body, so `fmtLength` must be checked
            // before any field past the first 16 bytes is used.
            std::memcpy (fmt, chunk.b + 8, (size_t) std::min (40, chunk.got - 8));
        }
        else if (is (chunk.b, "data") && ! gotData)
        {
            gotData = true;
            dataStart = body;
            dataLength = (rf64 && length == 0xffffffffu) ? rf64DataLength : length;
            // Both sizes must be open. A plain RIFF file with only its data size at 0xFFFFFFFF is
            // held to that number of bytes.
            dataSizeOpen = ! rf64 && length == 0xffffffffu && riffSizeOpen;
            if (dataSizeOpen || dataLength > (juce::uint64) (size - body))
                break; // the sample data runs to the end of the file (or is cut short)
            // Moves on by the 64-bit size, not by `end`: in an RF64 file `end` may come from the
            // 0xFFFFFFFF placeholder. A 5-byte data body at 44 is followed by a chunk at 50.
            pos = body + (juce::int64) dataLength + (juce::int64) (dataLength & 1);
            continue;
        }
        if (end > size)
        {
            // Past the end of the file: damage, unless all that matters is
            // already found (a tag cut short after the samples, say).
            if (gotFormat && gotData)
                break;
            refuse (name, "is damaged: its \"" + idText (chunk.b) + "\" chunk at byte " + juce::String (pos) +
                              " claims " + juce::String ((juce::int64) length) + " bytes, the file ends " +
                              juce::String (size - body) + " bytes after its header");
        }
        pos = end;
    }

    if (! gotFormat)
        refuse (name, "cannot be read as WAV: it has no fmt chunk");

    const auto tag = le16 (fmt);
    PcmLayout l;
    l.format = "WAV";
    l.channels = (int) le16 (fmt + 2);
    l.sampleRate = (double) le32 (fmt + 4);
    const auto blockAlign = (int) le16 (fmt + 12);
    const auto bits = (int) le16 (fmt + 14);
    checkLayout (name, l.channels, l.sampleRate);

    // Rounds up to whole bytes: 12 bits give 16, 20 give 24. A width of 0 stays 0 and is refused
    // by checkSamples(), which keeps the frame size used as a divisor above zero.
    int containerBits = 8 * ((bits + 7) / 8);
    l.validBits = bits;
    if (tag == 3)
        l.isFloat = true;
    else if (tag == 0xfffe)
    {
        if (fmtLength < 40)
            refuse (name, "cannot be read as WAV: its extensible fmt chunk is cut short");
        // The sub-format starts with a two-byte format code, 1 for integer or 3 for float,
        // followed by the shared tail. The ambisonic one is compared whole and leaves `isFloat`
        // false.
        const auto* sub = fmt + 24;
        const bool tailOk = std::memcmp (sub + 2, guidTail, sizeof (guidTail)) == 0 && sub[1] == 0;
        if (tailOk && sub[0] == 3)
            l.isFloat = true;
        else if (! (tailOk && sub[0] == 1) && std::memcmp (sub, ambisonicPcm, sizeof (ambisonicPcm)) != 0)
            refuse (name, "cannot be read as WAV: its samples are compressed (an unknown sub-format)");
        // The container is wBitsPerSample in whole bytes; the valid bits may
        // be fewer.
        const auto valid = (int) le16 (fmt + 18);
        l.validBits = valid == 0 ? bits : valid;
    }
    else if (tag != 1)
        refuse (name, "cannot be read as WAV: its samples are compressed (format 0x" +
                          juce::String::toHexString ((int) tag) + ")");

    checkSamples (name, "WAV", containerBits, l.validBits, l.isFloat);
    l.containerBytes = containerBits / 8;
    l.unsigned8 = containerBits == 8;
    if (blockAlign != l.bytesPerFrame())
        refuse (name, "cannot be read as WAV: " + juce::String (blockAlign) + " bytes per frame for " +
                          juce::String (l.channels) + " channels of " + juce::String (containerBits) + " bits");
    if (! gotData)
        refuse (name, "holds no sample data (no data chunk)");

    l.dataStart = dataStart;
    // Counts frames up to the end of the file, whatever the data chunk claims; an incomplete last
    // frame is dropped. With 1003 bytes left and 4 per frame, `held` is 250.
    const auto held = framesHeld (size, dataStart, ~(juce::uint64) 0, l.bytesPerFrame());
    if (dataSizeOpen)
    {
        l.frames = held;
        l.readToEnd = true;
        return l;
    }
    const auto claimed = dataLength / (juce::uint64) l.bytesPerFrame();
    checkHeld (name, claimed, held);
    l.frames = (juce::int64) claimed;
    return l;
}
