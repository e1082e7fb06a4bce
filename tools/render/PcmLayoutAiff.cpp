/*
 * Finds where an AIFF or AIFF-C file keeps its samples and how they are stored. As in ofWav(), one
 * walk gathers the raw COMM bytes and the extent of the SSND data, and the fields are interpreted
 * afterwards, so either chunk may come first. Unlike WAV, the frame count is stated by COMM
 * itself, and is checked against both the SSND length and the file size.
 */
#include "PcmLayout.h"

#include "PcmChunks.h"

using namespace PcmChunks;

PcmLayout PcmLayout::ofAiff (juce::InputStream& in, const juce::String& name)
{
    const auto size = in.getTotalLength();
    const auto head = bytesAt (in, 0, 12);
    if (head.got < 12 || ! is (head.b, "FORM") || ! (is (head.b + 8, "AIFF") || is (head.b + 8, "AIFC")))
        refuse (name, "cannot be read as AIFF: no AIFF or AIFC form after its FORM header");
    const bool aifc = is (head.b + 8, "AIFC");

    bool gotCommon = false, gotData = false;
    unsigned char comm[22] = {};
    juce::uint32 commLength = 0;
    juce::int64 dataStart = 0;
    juce::uint64 dataLength = 0;
    juce::int64 pos = 12;
    while (pos + 8 <= size)
    {
        const auto chunk = bytesAt (in, pos, 8 + 22);
        const auto length = be32 (chunk.b + 4);
        const auto body = pos + 8;
        const auto end = body + (juce::int64) length + (length & 1);
        if (is (chunk.b, "COMM") && ! gotCommon)
        {
            if (length < 18 || chunk.got < 8 + 18)
                refuse (name, "cannot be read as AIFF: its COMM chunk is cut short (" +
                                  juce::String ((juce::int64) length) + " bytes)");
            gotCommon = true;
            commLength = length;
            std::memcpy (comm, chunk.b + 8, (size_t) std::min (22, chunk.got - 8));
        }
        else if (is (chunk.b, "SSND") && ! gotData)
        {
            if (length < 8 || chunk.got < 16)
                refuse (name, "is damaged: its SSND chunk is cut short");
            gotData = true;
            const auto offset = be32 (chunk.b + 8);
            // The body opens with two 4-byte fields, the first being the offset from their end to
            // the first sample. For a length of 1008 and an offset of 16, the samples start at
            // body + 24 and take 984 bytes; an offset past the chunk's end leaves 0 bytes rather
            // than wrapping around.
            dataStart = body + 8 + (juce::int64) offset;
            dataLength = length - 8 >= offset ? (juce::uint64) (length - 8 - offset) : 0;
            if (end > size)
                break; // the sample data is cut short: counted below
        }
        if (end > size)
        {
            if (gotCommon && gotData)
                break;
            refuse (name, "is damaged: its \"" + idText (chunk.b) + "\" chunk at byte " + juce::String (pos) +
                              " claims " + juce::String ((juce::int64) length) + " bytes, the file ends " +
                              juce::String (size - body) + " bytes after its header");
        }
        pos = end;
    }

    if (! gotCommon)
        refuse (name, "cannot be read as AIFF: it has no COMM chunk");

    PcmLayout l;
    l.format = "AIFF";
    l.littleEndian = false;
    l.channels = (int) be16 (comm);
    const auto claimed = (juce::uint64) be32 (comm + 2);
    l.validBits = (int) be16 (comm + 6);

    // The rate, an 80-bit extended number: sign, 15-bit exponent, 64-bit
    // mantissa; the whole hertz below it.
    const auto* r = comm + 8;
    // The mantissa's top bit is the integer bit, so shifting right by 63 - exponent leaves the
    // whole hertz. For 44100 the exponent field is 0x400E, giving 15, and the mantissa starts with
    // 0xAC44; shifted by 48 it is 44100.
    const int exponent = (int) ((r[0] & 0x7f) << 8 | r[1]) - 16383;
    juce::uint64 mantissa = 0;
    for (int i = 0; i < 8; ++i)
        mantissa = mantissa << 8 | r[2 + i];
    // A negative rate, one below 1 Hz or one whose exponent would make the shift invalid stays 0,
    // which checkLayout() refuses.
    double rate = 0.0;
    if ((r[0] & 0x80) == 0 && exponent >= 0 && exponent < 63)
        rate = (double) (mantissa >> (63 - exponent));
    checkLayout (name, l.channels, rate);
    l.sampleRate = rate;

    // The length test matters because `comm` may hold bytes of the next chunk after an 18-byte
    // body. Without a type here the samples are taken as big-endian integers.
    if (aifc && commLength >= 22)
    {
        const auto* type = comm + 18;
        if (is (type, "NONE") || is (type, "twos"))
            l.littleEndian = false;
        else if (is (type, "sowt"))
            l.littleEndian = true;
        else if (is (type, "fl32") || is (type, "FL32") || is (type, "fl64") || is (type, "FL64"))
            l.isFloat = true;
        else
            refuse (name, "cannot be read as AIFF: its samples are compressed (\"" + idText (type) + "\")");
        // The third character tells fl32 from fl64, and the width in COMM must agree with it,
        // since the container size below is derived from that width.
        if (l.isFloat && l.validBits != (type[2] == '3' ? 32 : 64))
            refuse (name,
                    "cannot be read as AIFF: " + idText (type) + " samples of " + juce::String (l.validBits) + " bits");
    }

    const int containerBits = 8 * ((l.validBits + 7) / 8);
    checkSamples (name, "AIFF", containerBits, l.validBits, l.isFloat);
    l.containerBytes = containerBits / 8;
    if (! gotData)
        refuse (name, "holds no sample data (no SSND chunk)");

    l.dataStart = dataStart;
    // Extra sample data beyond the claimed frames is accepted and left unread; too little is
    // refused.
    checkHeld (name, claimed, framesHeld (size, dataStart, dataLength, l.bytesPerFrame()));
    l.frames = (juce::int64) claimed;
    return l;
}
