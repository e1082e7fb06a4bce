// halvern-demo-bass: writes a short electric-bass-like line (E1 to A2,
// 41 to 110 Hz) as a WAV file, to hear what the plug-in does without a DAW.
//
//   halvern-demo-bass OUT.wav [--seconds S]

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <iostream>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr double pi = 3.14159265358979323846;

// A plucked string: a few harmonics, the upper ones dying faster, a soft
// attack and a damped release.
double pluck (double hz, double t, double length)
{
    if (t < 0.0 || t > length + 0.08)
        return 0.0;

    double v = 0.0;
    for (int h = 1; h <= 6; ++h)
    {
        const double decay = std::exp (-t * (1.2 + 0.9 * h));
        v += std::sin (2.0 * pi * hz * h * t) * decay / (double) (h * h) * (h == 2 ? 1.6 : 1.0);
    }

    const double attack = std::min (1.0, t / 0.004);
    const double release = t > length ? std::exp (-(t - length) / 0.015) : 1.0;
    return 0.45 * v * attack * release;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2 || juce::String (argv[1]).startsWith ("-"))
    {
        std::cerr << "usage: halvern-demo-bass OUT.wav [--seconds S]\n";
        return 2;
    }

    double seconds = 10.0;
    if (argc == 4 && juce::String (argv[2]) == "--seconds")
        seconds = juce::jlimit (1.0, 600.0, juce::String (argv[3]).getDoubleValue());

    // Eighth notes at 110 bpm over E1, G1, A1, C2, D2 and A2.
    const double notes[] = { 41.20, 41.20, 82.41, 41.20, 49.00, 49.00, 55.00, 65.41,
                             73.42, 73.42, 55.00, 110.0, 82.41, 73.42, 65.41, 49.00 };
    const double step = 60.0 / 110.0 / 2.0;

    const auto total = (int) (seconds * sampleRate);
    juce::AudioBuffer<float> buffer (1, total);
    for (int i = 0; i < total; ++i)
    {
        const double t = i / sampleRate;
        const int index = (int) (t / step);
        double v = 0.0;
        for (int k = std::max (0, index - 1); k <= index; ++k)
            v += pluck (notes[k % (int) std::size (notes)], t - k * step, step * 0.85);
        buffer.setSample (0, i, (float) v);
    }

    const juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    out.getParentDirectory().createDirectory();
    out.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (out.createOutputStream().release(), sampleRate, 1, 24, {}, 0));
    if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (buffer, 0, total))
    {
        std::cerr << "halvern-demo-bass: cannot write " << out.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "Wrote " << out.getFullPathName() << " (" << seconds << " s bass line, 48 kHz mono)\n";
    return 0;
}
