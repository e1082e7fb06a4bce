#include "PcmLayout.h"

#include "BadInput.h"
#include "NativePath.h"

#include <cmath>

namespace
{
// Reads at most 64 bytes at `at`; bytes past the end of the file read as 0.
struct Bytes
{
    unsigned char b[64] = {};
    int got = 0;
};

Bytes bytesAt (juce::InputStream& in, juce::int64 at, int n)
{
    Bytes r;
    if (at >= 0 && at < in.getTotalLength() && in.setPosition (at))
        r.got = std::max (0, in.read (r.b, std::min (n, (int) sizeof (r.b))));
    return r;
}

juce::uint32 le32 (const unsigned char* p)
{
    return (juce::uint32) p[0] | (juce::uint32) p[1] << 8 | (juce::uint32) p[2] << 16 | (juce::uint32) p[3] << 24;
}
juce::uint32 le16 (const unsigned char* p)
{
    return (juce::uint32) p[0] | (juce::uint32) p[1] << 8;
}
juce::uint64 le64 (const unsigned char* p)
{
    return (juce::uint64) le32 (p) | (juce::uint64) le32 (p + 4) << 32;
}
juce::uint32 be32 (const unsigned char* p)
{
    return (juce::uint32) p[0] << 24 | (juce::uint32) p[1] << 16 | (juce::uint32) p[2] << 8 | (juce::uint32) p[3];
}
juce::uint32 be16 (const unsigned char* p)
{
    return (juce::uint32) p[0] << 8 | (juce::uint32) p[1];
}

bool is (const unsigned char* p, const char* id)
{
    return std::memcmp (p, id, 4) == 0;
}

juce::String idText (const unsigned char* p)
{
    // A byte that is not printable is carried as a name's byte is, and
    // shown as \xNN.
    juce::String s;
    for (int i = 0; i < 4; ++i)
        s += juce::String::charToString ((p[i] >= 0x20 && p[i] < 0x7f) ? (juce::juce_wchar) p[i]
                                                                       : NativePath::escapedByte (p[i]));
    return s;
}

[[noreturn]] void refuse (const juce::String& name, const juce::String& why)
{
    throw BadInput{ "input " + name + " " + why };
}

void checkLayout (const juce::String& name, int channels, double rate)
{
    if (channels < 1 || channels > 2)
        throw BadInput{ "input has " + juce::String (channels) + " channels; the plug-in takes mono or stereo" };
    if (rate < 8000.0 || rate > 384000.0)
        throw BadInput{ "input sample rate " + juce::String (rate) + " Hz is not supported" };
    juce::ignoreUnused (name);
}

// Integer samples up to 32 bits in whole bytes; float in 32 or 64.
void checkSamples (const juce::String& name, const juce::String& format, int containerBits, int validBits, bool isFloat)
{
    const bool ok = isFloat ? (containerBits == 32 || containerBits == 64) && validBits == containerBits
                            : validBits >= 1 && validBits <= containerBits && containerBits <= 32;
    if (! ok)
        refuse (name,
                "cannot be read as " + format + ": " + juce::String (validBits) + "-bit " +
                    (isFloat ? "float" : "integer") + " samples" +
                    (containerBits != validBits ? " in " + juce::String (containerBits) + " bits" : juce::String()) +
                    " are not supported (integers of 1 to 32 bits, float of 32 or 64)");
}

// What the file really holds from `dataStart`, in whole frames, within
// `dataLength` bytes.
juce::int64 framesHeld (juce::int64 fileSize, juce::int64 dataStart, juce::uint64 dataLength, int bytesPerFrame)
{
    const auto available = std::max<juce::int64> (0, fileSize - dataStart);
    const auto bytes = (juce::uint64) available < dataLength ? (juce::uint64) available : dataLength;
    return (juce::int64) (bytes / (juce::uint64) bytesPerFrame);
}

void checkHeld (const juce::String& name, juce::uint64 claimed, juce::int64 held)
{
    if ((juce::uint64) held < claimed)
        refuse (name, "is damaged: its header claims " + juce::String ((juce::int64) claimed) +
                          " frames, the file holds " + juce::String (held));
}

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
        rf64DataLength = le64 (ds64.b + 16);
        const auto length = le32 (ds64.b + 4);
        pos = 20 + (juce::int64) length + (length & 1);
    }

    // Every turn moves on by at least a chunk header, so the walk ends.
    while (pos + 8 <= size)
    {
        const auto chunk = bytesAt (in, pos, 8 + 40);
        const auto length = le32 (chunk.b + 4);
        const auto body = pos + 8;
        const auto end = body + (juce::int64) length + (length & 1);
        if (is (chunk.b, "fmt ") && ! gotFormat)
        {
            if (length < 16 || chunk.got < 8 + 16)
                refuse (name, "is damaged: its fmt chunk is cut short");
            gotFormat = true;
            fmtLength = length;
            std::memcpy (fmt, chunk.b + 8, (size_t) std::min (40, chunk.got - 8));
        }
        else if (is (chunk.b, "data") && ! gotData)
        {
            gotData = true;
            dataStart = body;
            dataLength = (rf64 && length == 0xffffffffu) ? rf64DataLength : length;
            dataSizeOpen = ! rf64 && length == 0xffffffffu && riffSizeOpen;
            if (dataSizeOpen || dataLength > (juce::uint64) (size - body))
                break; // the sample data runs to the end of the file (or is cut short)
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

    int containerBits = 8 * ((bits + 7) / 8);
    l.validBits = bits;
    if (tag == 3)
        l.isFloat = true;
    else if (tag == 0xfffe)
    {
        if (fmtLength < 40)
            refuse (name, "cannot be read as WAV: its extensible fmt chunk is cut short");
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
    const int exponent = (int) ((r[0] & 0x7f) << 8 | r[1]) - 16383;
    juce::uint64 mantissa = 0;
    for (int i = 0; i < 8; ++i)
        mantissa = mantissa << 8 | r[2 + i];
    double rate = 0.0;
    if ((r[0] & 0x80) == 0 && exponent >= 0 && exponent < 63)
        rate = (double) (mantissa >> (63 - exponent));
    checkLayout (name, l.channels, rate);
    l.sampleRate = rate;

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
    checkHeld (name, claimed, framesHeld (size, dataStart, dataLength, l.bytesPerFrame()));
    l.frames = (juce::int64) claimed;
    return l;
}
