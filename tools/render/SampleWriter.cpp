#include "SampleWriter.h"

#include <cmath>

SampleWriter::SampleWriter (juce::AudioFormatWriter& w, const SampleFormat& s, int channels, int largestBlock)
    : writer (w)
    , samples (s)
    , converted ((size_t) channels, std::vector<int> ((size_t) std::max (0, largestBlock)))
    , channelPointers ((size_t) channels + 1, nullptr)
{
    for (size_t c = 0; c < converted.size(); ++c)
        channelPointers[c] = converted[c].data();
}

bool SampleWriter::write (const juce::AudioBuffer<float>& buffer, int start, int numSamples)
{
    if (samples.isFloat)
        return writer.writeFromAudioSampleBuffer (buffer, start, numSamples);

    // The writers take 32-bit integers and keep their top `bits` bits, so a
    // value rounded at the file's depth and shifted up arrives unchanged.
    const double scale = std::ldexp (1.0, samples.bits - 1);
    const double highest = scale - 1.0, lowest = -scale;
    const auto shift = (juce::int64) 1 << (32 - samples.bits);

    for (size_t c = 0; c < converted.size(); ++c)
    {
        const auto* in = buffer.getReadPointer ((int) c, start);
        auto* out = converted[c].data();
        for (int i = 0; i < numSamples; ++i)
        {
            double q = std::isnan (in[i]) ? 0.0 : std::round ((double) in[i] * scale);
            if (q > highest || q < lowest || std::isnan (in[i]))
            {
                ++clippedSamples;
                q = juce::jlimit (lowest, highest, q);
            }
            out[i] = (int) ((juce::int64) q * shift);
        }
    }
    return writer.write (channelPointers.data(), numSamples);
}
