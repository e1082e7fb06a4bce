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

    // round(x) lies in [lowest, highest] exactly when x lies in the open
    // interval half a step wider (halves round away from zero); NaN is in
    // neither.
    const double above = highest + 0.5, below = lowest - 0.5;

    for (size_t c = 0; c < converted.size(); ++c)
    {
        const auto* in = buffer.getReadPointer ((int) c, start);
        auto* out = converted[c].data();
        for (int i = 0; i < numSamples; ++i)
        {
            const double x = (double) in[i] * scale;
            juce::int64 q = 0;
            if (x > below && x < above)
            {
                // std::round without the library call: the truncated value,
                // then a step away from zero when the exact remainder is a
                // half or more.
                q = (juce::int64) x;
                const double remainder = x - (double) q;
                q += (remainder >= 0.5) - (remainder <= -0.5);
            }
            else
            {
                ++clippedSamples;
                q = std::isnan (x) ? 0 : (juce::int64) (x > 0.0 ? highest : lowest);
            }
            out[i] = (int) (q * shift);
        }
    }
    return writer.write (channelPointers.data(), numSamples);
}
