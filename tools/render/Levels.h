#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

// Peak and RMS of the finite samples seen, for the summary; NaN and infinite
// samples are counted apart, so that one of them does not make the levels
// meaningless.
struct Levels
{
    double peak = 0.0, sumOfSquares = 0.0;
    juce::int64 count = 0, nonFinite = 0;

    void add (const juce::AudioBuffer<float>& b, int start, int n)
    {
        for (int c = 0; c < b.getNumChannels(); ++c)
            for (int i = start; i < start + n; ++i)
            {
                const double x = b.getSample (c, i);
                if (! std::isfinite (x))
                {
                    ++nonFinite;
                    continue;
                }
                peak = std::max (peak, std::abs (x));
                sumOfSquares += x * x;
                ++count;
            }
    }

    juce::int64 samples() const { return count + nonFinite; }

    double rms() const { return count > 0 ? std::sqrt (sumOfSquares / (double) count) : 0.0; }

    static juce::String dB (double gain)
    {
        return gain > 0.0 ? juce::String (20.0 * std::log10 (gain), 1) + " dBFS" : "-inf dBFS";
    }

    juce::String describe() const { return "peak " + dB (peak) + ", RMS " + dB (rms()); }
};
