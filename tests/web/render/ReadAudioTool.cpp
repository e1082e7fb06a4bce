// halvern-read-audio FILE...: what halvern-render reads of each file, one
// line each, for the page's tests to compare with its own decoders:
//   NAME read CHANNELS RATE FRAMES HASH   (HASH: FNV-1a of every sample's float bits, channel by channel)
//   NAME refused
// Files longer than 1 000 000 frames are reported as "NAME big FRAMES".

#include "AudioInput.h"
#include "BadInput.h"

#include <cstdio>

int main (int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::File file (juce::String::fromUTF8 (argv[i]));
        const auto name = file.getFileName();
        try
        {
            const auto in = AudioInput::open (file);
            if (in.length > 1000000)
            {
                std::printf ("%s big %lld\n", name.toRawUTF8(), (long long) in.length);
                continue;
            }
            const auto reader = in.createReader();
            juce::AudioBuffer<float> samples (in.channels, (int) std::max<juce::int64> (1, in.length));
            if (reader == nullptr || ! reader->read (&samples, 0, (int) in.length, 0, true, true))
            {
                std::printf ("%s refused\n", name.toRawUTF8());
                continue;
            }
            juce::uint32 hash = 2166136261u;
            for (int c = 0; c < in.channels; ++c)
                for (int s = 0; s < (int) in.length; ++s)
                {
                    const float value = samples.getSample (c, s);
                    juce::uint32 bits = 0;
                    std::memcpy (&bits, &value, 4);
                    hash = (hash ^ bits) * 16777619u;
                }
            std::printf ("%s read %d %d %lld %08x\n", name.toRawUTF8(), in.channels, (int) in.sampleRate,
                         (long long) in.length, hash);
        }
        catch (const BadInput&)
        {
            std::printf ("%s refused\n", name.toRawUTF8());
        }
    }
    return 0;
}
