#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The parts of a FLAC file halvern-render checks itself before the
// framework's reader reads it: where the stream starts (after any ID3v2
// tags), the length its STREAMINFO claims in all its 36 bits, and how many
// frames really decode.
namespace FlacStream
{
// Where the stream ("fLaC") starts: after any ID3v2 tags (10 bytes of header,
// the syncsafe size, and 10 more when the tag has a footer), as taggers put
// them.
juce::int64 streamStart (juce::InputStream& in);

// Where the frames start: after "fLaC" at `start` and its metadata blocks
// (each a 4-byte header, the last flagged, then its 24-bit length). Past the
// end of the file when the metadata is cut short.
juce::int64 framesStart (juce::InputStream& in, juce::int64 start);

// The total samples the STREAMINFO at `start` gives; 0 when it gives none
// (a FLAC written to a pipe) or there is none.
juce::int64 claimedFrames (juce::InputStream& in, juce::int64 start);

// The file's stream from `start`; nothing when it cannot be opened.
std::unique_ptr<juce::InputStream> open (const juce::File& file, juce::int64 start);

// Decodes the file to count the frames it really holds. A frame that fails
// its checks within the claimed length counts as damage, since a decoder
// fills it with silence; what follows the last frame (a tag) does not. Of a
// stream whose header gives no length (`claimed` 0), a frame that fails
// before another decodes, or before any does, is damage. So is a frame whose
// channels or sample size are not the header's (`channels`, `bits`): the
// reader would take them as the header's.
struct Count
{
    juce::int64 frames = 0;
    bool damaged = false;
};

Count count (const juce::File& file, juce::int64 start, juce::int64 claimed, int channels, int bits);
} // namespace FlacStream
