#pragma once

#include <cmath>
#include <complex>
#include <functional>
#include <vector>

// Small measurement helpers for the signal-processing tests.
namespace Signals
{
inline constexpr double pi = 3.14159265358979323846;

inline double toDb (double gain)
{
    return 20.0 * std::log10 (gain);
}

// Magnitude of H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2) at a
// frequency, straight from the coefficients.
inline double biquadMagnitude (double b0, double b1, double b2, double a1, double a2, double hz, double sampleRate)
{
    const std::complex<double> z1 = std::polar (1.0, -2.0 * pi * hz / sampleRate);
    const std::complex<double> z2 = z1 * z1;
    return std::abs ((b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2));
}

// Amplitude of the component at `hz` in x[start, start + length), by
// correlating with a complex exponential over whole cycles.
inline double amplitudeAt (const std::vector<double>& x, double hz, double sampleRate, size_t start, size_t length)
{
    std::complex<double> sum = 0.0;
    for (size_t i = start; i < start + length; ++i)
        sum += x[i] * std::polar (1.0, -2.0 * pi * hz * (double) i / sampleRate);
    return 2.0 * std::abs (sum) / (double) length;
}

inline std::vector<double> sine (double hz, double sampleRate, size_t length, double amplitude = 1.0)
{
    std::vector<double> x (length);
    for (size_t i = 0; i < length; ++i)
        x[i] = amplitude * std::sin (2.0 * pi * hz * (double) i / sampleRate);
    return x;
}

// Gain in dB of a stereo process at one frequency: one second to settle, one
// second measured. The same sine goes into both channels; the left output is
// measured.
inline double measuredGainDb (const std::function<void (double&, double&)>& process, double hz, double sampleRate)
{
    const auto length = (size_t) (2.0 * sampleRate);
    auto x = sine (hz, sampleRate, length);
    std::vector<double> y (length);
    for (size_t i = 0; i < length; ++i)
    {
        double l = x[i], r = x[i];
        process (l, r);
        y[i] = l;
    }
    const auto half = (size_t) sampleRate;
    return toDb (amplitudeAt (y, hz, sampleRate, half, half) / amplitudeAt (x, hz, sampleRate, half, half));
}
} // namespace Signals
