/*
 * Writes and reads WAV files with 32-bit float samples, building the bytes by hand in
 * little-endian order. Writing puts out one fixed header and then the interleaved samples; reading
 * walks the chunks, takes the layout from "fmt " and fills the channels from "data". Samples are
 * copied as bit patterns in both directions, so they come back exactly as written.
 */
#include "FloatWav.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
void put32 (std::vector<unsigned char>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back ((unsigned char) (v >> (8 * i)));
}
void put16 (std::vector<unsigned char>& b, uint16_t v)
{
    b.push_back ((unsigned char) v);
    b.push_back ((unsigned char) (v >> 8));
}
uint32_t get32 (const unsigned char* p)
{
    // The top byte is widened first, since shifting an int by 24 could reach its sign bit. Bytes
    // 44 ac 00 00 (hex) give 68 + 172 * 256 = 44100.
    return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t) p[3] << 24;
}
} // namespace

bool writeFloatWav (const std::string& path, const WavAudio& audio)
{
    const auto channels = (uint16_t) audio.channels.size();
    // Needs at least one channel, and the others must be as long as the first.
    const auto frames = (uint32_t) audio.channels[0].size();
    std::vector<unsigned char> b;
    b.insert (b.end(), { 'R', 'I', 'F', 'F' });
    // 36 is 4 for "WAVE", 24 for the format chunk and 8 for the data chunk's header. 100 stereo
    // frames are 800 bytes of samples, so 836 goes here.
    put32 (b, 36 + frames * channels * 4);
    b.insert (b.end(), { 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' });
    put32 (b, 16);
    // Format 3 is IEEE float.
    put16 (b, 3);
    put16 (b, channels);
    put32 (b, (uint32_t) audio.rate);
    put32 (b, (uint32_t) audio.rate * channels * 4);
    put16 (b, (uint16_t) (channels * 4));
    put16 (b, 32);
    b.insert (b.end(), { 'd', 'a', 't', 'a' });
    put32 (b, frames * channels * 4);
    for (uint32_t i = 0; i < frames; ++i)
        for (uint16_t c = 0; c < channels; ++c)
        {
            uint32_t bits;
            std::memcpy (&bits, &audio.channels[c][i], 4);
            put32 (b, bits);
        }
    std::ofstream out (path, std::ios::binary);
    out.write (reinterpret_cast<const char*> (b.data()), (std::streamsize) b.size());
    return out.good();
}

WavAudio readFloatWav (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    const std::vector<unsigned char> b ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    WavAudio audio;
    // A missing or foreign file gives a result without channels, which is how callers can tell.
    if (b.size() < 12 || std::memcmp (b.data(), "RIFF", 4) != 0)
        return audio;
    uint16_t channels = 0, format = 0, bits = 0;
    for (size_t at = 12; at + 8 <= b.size();)
    {
        const uint32_t size = get32 (&b[at + 4]);
        const unsigned char* body = &b[at + 8];
        if (std::memcmp (&b[at], "fmt ", 4) == 0)
        {
            format = (uint16_t) (body[0] | body[1] << 8);
            channels = (uint16_t) (body[2] | body[3] << 8);
            audio.rate = get32 (body + 4);
            bits = (uint16_t) (body[14] | body[15] << 8);
            // 0xfffe marks the extensible layout, where the real format code opens the sub-format
            // field at byte 24.
            if (format == 0xfffe && size >= 26)
                format = (uint16_t) (body[24] | body[25] << 8);
        }
        else if (std::memcmp (&b[at], "data", 4) == 0 && format == 3 && bits == 32 && channels > 0)
        {
            // A size larger than the rest of the file is cut to what is there. 800 bytes in stereo
            // make 800 / 8 = 100 frames.
            const size_t frames = std::min<size_t> (size, b.size() - at - 8) / (4u * channels);
            audio.channels.assign (channels, std::vector<float> (frames));
            for (size_t i = 0; i < frames; ++i)
                for (uint16_t c = 0; c < channels; ++c)
                {
                    const uint32_t v = get32 (body + 4 * (i * channels + c));
                    std::memcpy (&audio.channels[c][i], &v, 4);
                }
        }
        // Chunks are padded to an even length: one of 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return audio;
}
