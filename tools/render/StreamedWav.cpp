/*
 * Walks the chunk headers of a WAV file up to its data chunk, without reading the samples, to tell
 * whether both sizes were left open; a file that cannot be read or followed gives false.
 */
#include "StreamedWav.h"

namespace StreamedWav
{
bool sizesLeftOpen (const juce::File& file)
{
    constexpr juce::uint32 open = 0xffffffffu;
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;

    char id[4];
    const auto readId = [&] { return in.read (id, 4) == 4; };
    if (! readId() || std::memcmp (id, "RIFF", 4) != 0 || (juce::uint32) in.readInt() != open || ! readId() ||
        std::memcmp (id, "WAVE", 4) != 0)
        return false;

    // The chunks before the sample data (fmt, and perhaps a few others).
    for (int chunks = 0; chunks < 64 && readId(); ++chunks)
    {
        const auto size = (juce::uint32) in.readInt();
        if (std::memcmp (id, "data", 4) == 0)
            return size == open;
        // RIFF chunks are padded to an even length, so a size of 5 skips 6 bytes.
        if (! in.setPosition (in.getPosition() + size + (size & 1)) || in.isExhausted())
            return false;
    }
    return false;
}
} // namespace StreamedWav
