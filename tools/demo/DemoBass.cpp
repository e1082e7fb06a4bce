// halvern-demo-bass: writes a short electric-bass-like line (E1 to A2,
// 41 to 110 Hz) as a WAV file, to hear what the plug-in does without a DAW.
// Like halvern-render, it never replaces a file without --force, creates no
// folder and leaves no partial file.
//
//   halvern-demo-bass OUT.wav [--seconds S] [--force]

#include "CommandLine.h"
#include "FileKind.h"
#include "PendingFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>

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

int usage (const juce::String& problem)
{
    std::cerr << "halvern-demo-bass: " << problem << "\nusage: halvern-demo-bass OUT.wav [--seconds S] [--force]\n"
              << "  --seconds S  the length, more than 0 and at most 600 (default 10)\n"
              << "  --force      replace OUT if it exists\n";
    return 2;
}

// A length in seconds, more than 0 and at most 600; nothing for anything else.
std::optional<double> secondsFrom (const juce::String& text)
{
    const auto utf8 = text.trim().toStdString();
    char* end = nullptr;
    const double v = std::strtod (utf8.c_str(), &end);
    if (utf8.empty() || end != utf8.c_str() + utf8.size() || ! std::isfinite (v) || v <= 0.0 || v > 600.0)
        return std::nullopt;
    return v;
}
} // namespace

int main (int argc, char** argv)
{
    const auto args = commandLineArguments (argc, argv);
    juce::String name;
    double seconds = 10.0;
    bool force = false;
    for (int i = 0; i < args.size(); ++i)
    {
        if (args[i] == "--force")
            force = true;
        else if (args[i] == "--seconds")
        {
            const auto value = i + 1 < args.size() ? secondsFrom (args[++i]) : std::nullopt;
            if (! value)
                return usage ("--seconds takes a number of seconds, more than 0 and at most 600, not \"" + args[i] +
                              "\"");
            seconds = *value;
        }
        else if (args[i].startsWith ("-") || name.isNotEmpty())
            return usage ("unexpected argument " + args[i]);
        else
            name = args[i];
    }
    if (name.isEmpty())
        return usage ("no output file given");

    const auto out = juce::File::getCurrentWorkingDirectory().getChildFile (name);
    const auto folder = out.getParentDirectory();
    if (name.endsWithChar ('/') || out.isDirectory())
        return usage (out.getFullPathName() + " is a folder; give a file name");
    if (! folder.isDirectory())
        return usage ("folder " + folder.getFullPathName() + " does not exist");
    if (FileKind::of (out, false) != FileKind::Kind::missing && ! force)
        return usage (out.getFullPathName() + " exists (use --force to replace it)");

    // Eighth notes at 110 bpm over E1, G1, A1, C2, D2 and A2.
    const double notes[] = { 41.20, 41.20, 82.41, 41.20, 49.00, 49.00, 55.00, 65.41,
                             73.42, 73.42, 55.00, 110.0, 82.41, 73.42, 65.41, 49.00 };
    const double step = 60.0 / 110.0 / 2.0;

    const auto total = (int) std::lround (seconds * sampleRate);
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

    // Written beside OUT and moved into place only when complete.
    PendingFile pending (out);
    bool written = false;
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            pending.file().openedOk()
                ? wav.createWriterFor (pending.file().createStream().release(), sampleRate, 1, 24, {}, 0)
                : nullptr);
        written = writer != nullptr && writer->writeFromAudioSampleBuffer (buffer, 0, total);
    }
    const auto finished = pending.finish();
    if (! written || finished.failed())
    {
        std::cerr << "halvern-demo-bass: cannot write " << out.getFullPathName() << ": "
                  << (finished.failed() ? finished.getErrorMessage() : juce::String ("the writer failed"))
                  << "; nothing written\n";
        return 1;
    }
    const auto published = pending.publish (force);
    if (! published.ok())
    {
        std::cerr << "halvern-demo-bass: " << published.message << "; nothing written\n";
        return published.outcome == Publish::Outcome::failed ? 1 : 2;
    }

    std::cout << "Wrote " << out.getFullPathName() << " (" << seconds << " s bass line, 48 kHz mono)\n";
    return 0;
}
