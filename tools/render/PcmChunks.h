#pragma once

#include "BadInput.h"
#include "NativePath.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstring>

// What the WAV and AIFF chunk walkers of PcmLayout share: bytes read at a
// position, the two byte orders, chunk IDs for messages, and the checks and
// refusals both formats make.
namespace PcmChunks
{
// Reads at most 64 bytes at `at`; bytes past the end of the file read as 0.
struct Bytes
{
    unsigned char b[64] = {};
    int got = 0;
};

inline Bytes bytesAt (juce::InputStream& in, juce::int64 at, int n)
{
    Bytes r;
    if (at >= 0 && at < in.getTotalLength() && in.setPosition (at))
        r.got = std::max (0, in.read (r.b, std::min (n, (int) sizeof (r.b))));
    return r;
}

inline juce::uint32 le32 (const unsigned char* p)
{
    return (juce::uint32) p[0] | (juce::uint32) p[1] << 8 | (juce::uint32) p[2] << 16 | (juce::uint32) p[3] << 24;
}
inline juce::uint32 le16 (const unsigned char* p)
{
    return (juce::uint32) p[0] | (juce::uint32) p[1] << 8;
}
inline juce::uint64 le64 (const unsigned char* p)
{
    return (juce::uint64) le32 (p) | (juce::uint64) le32 (p + 4) << 32;
}
inline juce::uint32 be32 (const unsigned char* p)
{
    return (juce::uint32) p[0] << 24 | (juce::uint32) p[1] << 16 | (juce::uint32) p[2] << 8 | (juce::uint32) p[3];
}
inline juce::uint32 be16 (const unsigned char* p)
{
    return (juce::uint32) p[0] << 8 | (juce::uint32) p[1];
}

inline bool is (const unsigned char* p, const char* id)
{
    return std::memcmp (p, id, 4) == 0;
}

inline juce::String idText (const unsigned char* p)
{
    // A byte that is not printable is carried as a name's byte is, and
    // shown as \xNN.
    juce::String s;
    for (int i = 0; i < 4; ++i)
        s += juce::String::charToString ((p[i] >= 0x20 && p[i] < 0x7f) ? (juce::juce_wchar) p[i]
                                                                       : NativePath::escapedByte (p[i]));
    return s;
}

[[noreturn]] inline void refuse (const juce::String& name, const juce::String& why)
{
    throw BadInput{ "input " + name + " " + why };
}

inline void checkLayout (const juce::String& name, int channels, double rate)
{
    if (channels < 1 || channels > 2)
        throw BadInput{ "input has " + juce::String (channels) + " channels; the plug-in takes mono or stereo" };
    if (rate < 8000.0 || rate > 384000.0)
        throw BadInput{ "input sample rate " + juce::String (rate) + " Hz is not supported" };
    juce::ignoreUnused (name);
}

// Integer samples up to 32 bits in whole bytes; float in 32 or 64.
inline void checkSamples (const juce::String& name, const juce::String& format, int containerBits, int validBits,
                          bool isFloat)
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
inline juce::int64 framesHeld (juce::int64 fileSize, juce::int64 dataStart, juce::uint64 dataLength, int bytesPerFrame)
{
    const auto available = std::max<juce::int64> (0, fileSize - dataStart);
    const auto bytes = (juce::uint64) available < dataLength ? (juce::uint64) available : dataLength;
    return (juce::int64) (bytes / (juce::uint64) bytesPerFrame);
}

inline void checkHeld (const juce::String& name, juce::uint64 claimed, juce::int64 held)
{
    if ((juce::uint64) held < claimed)
        refuse (name, "is damaged: its header claims " + juce::String ((juce::int64) claimed) +
                          " frames, the file holds " + juce::String (held));
}
} // namespace PcmChunks
