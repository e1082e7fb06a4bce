#include "Renderer.h"

#include "PluginHost.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

#if JUCE_WINDOWS
    #ifndef NOMINMAX
        #define NOMINMAX
    #endif
    #include <windows.h>
#endif

namespace
{
volatile std::sig_atomic_t interrupted = 0;

extern "C" void onInterrupt (int)
{
    interrupted = 1;
}

// A failure the user can act on: one line on stderr, exit code 2.
struct BadInput
{
    juce::String message;
};

juce::File chooseBundle (const RenderOptions& o)
{
    return o.plugin != juce::File() ? o.plugin : PluginHost::defaultBundle (HALVERN_BUILD_BUNDLE);
}

std::optional<double> parseNumber (juce::String text, const juce::String& unit)
{
    text = text.trim();
    const auto bareUnit = unit.trim();
    if (bareUnit.isNotEmpty() && text.endsWithIgnoreCase (bareUnit))
        text = text.dropLastCharacters (bareUnit.length()).trim();

    const auto utf8 = text.toStdString();
    if (utf8.empty())
        return std::nullopt;

    char* end = nullptr;
    const double v = std::strtod (utf8.c_str(), &end);
    if (end != utf8.c_str() + utf8.size() || ! std::isfinite (v))
        return std::nullopt;
    return v;
}

// Sets one parameter from NAME=VALUE through the host, with the plug-in's own
// text conversion.
void applySetting (juce::AudioPluginInstance& plugin, const juce::String& name, const juce::String& value)
{
    auto* p = PluginHost::findParameter (plugin, name);
    if (p == nullptr)
        throw BadInput{ "unknown parameter \"" + name + "\" (see --list-params)" };

    const auto displayName = p->getName (64);
    const auto words = PluginHost::valueTexts (*p);

    if (! words.isEmpty())
    {
        const int index = words.indexOf (value, true);
        if (index < 0)
            throw BadInput{ "\"" + value + "\" is not a value of " + displayName + " (one of " +
                            words.joinIntoString (", ") + ")" };
        p->setValueNotifyingHost (p->getValueForText (words[index]));
        return;
    }

    const auto unit = p->getLabel();
    const auto number = parseNumber (value, unit);
    if (! number)
        throw BadInput{ "\"" + value + "\" is not a number for " + displayName };

    const auto low = p->getText (0.0f, 64).getDoubleValue(), high = p->getText (1.0f, 64).getDoubleValue();
    if (*number < low || *number > high)
        throw BadInput{ displayName + " " + value + " is outside its range " + juce::String (low) + " .. " +
                        juce::String (high) + unit };

    p->setValueNotifyingHost (p->getValueForText (juce::String (*number, 6)));
}

struct Levels
{
    double peak = 0.0, sumOfSquares = 0.0;
    juce::int64 count = 0;

    void add (const juce::AudioBuffer<float>& b, int start, int n)
    {
        for (int c = 0; c < b.getNumChannels(); ++c)
            for (int i = start; i < start + n; ++i)
            {
                const double x = b.getSample (c, i);
                peak = std::max (peak, std::abs (x));
                sumOfSquares += x * x;
                ++count;
            }
    }

    static juce::String dB (double gain)
    {
        return gain > 0.0 ? juce::String (20.0 * std::log10 (gain), 1) + " dBFS" : "-inf dBFS";
    }
    juce::String describe() const
    {
        return "peak " + dB (peak) + ", RMS " + dB (count > 0 ? std::sqrt (sumOfSquares / (double) count) : 0.0);
    }
};

juce::String clock (double seconds)
{
    const int minutes = (int) (seconds / 60.0);
    return juce::String (minutes) + ":" + juce::String (seconds - minutes * 60.0, 1).paddedLeft ('0', 4);
}

class Progress
{
public:
    Progress (bool enabled, double totalSeconds)
        : show (enabled)
        , total (totalSeconds)
    {
    }

    void update (double doneSeconds, double wallSeconds)
    {
        if (! show || wallSeconds < 1.0)
            return;
        const double fraction = total > 0.0 ? std::min (1.0, doneSeconds / total) : 1.0;
        const int width = 30, filled = (int) (fraction * width);
        std::cerr << "\r[" << std::string ((size_t) filled, '#') << std::string ((size_t) (width - filled), '-') << "] "
                  << juce::String (juce::roundToInt (fraction * 100.0)).paddedLeft (' ', 3) << "%  "
                  << clock (doneSeconds) << " / " << clock (total) << "  "
                  << juce::String (doneSeconds / wallSeconds, 1) << "x real time   " << std::flush;
        drawn = true;
    }

    void finish()
    {
        if (drawn)
            std::cerr << "\n";
    }

private:
    bool show, drawn = false;
    double total;
};

int listParameters (const RenderOptions& o)
{
    const auto bundle = chooseBundle (o);
    auto loaded = PluginHost::load (bundle, 48000.0, 512);
    if (loaded.instance == nullptr)
        throw BadInput{ "cannot load the plug-in: " + loaded.error };

    std::cout << "Plug-in: " << bundle.getFullPathName() << "\n" << PluginHost::describeParameters (*loaded.instance);
    return 0;
}

std::unique_ptr<juce::AudioFormat> formatFor (const juce::File& file)
{
    const auto ext = file.getFileExtension().toLowerCase();
    if (ext == ".wav")
        return std::make_unique<juce::WavAudioFormat>();
    if (ext == ".aif" || ext == ".aiff")
        return std::make_unique<juce::AiffAudioFormat>();
    if (ext == ".flac")
        return std::make_unique<juce::FlacAudioFormat>();
    return nullptr;
}

int render (const RenderOptions& o)
{
    // Everything that can be wrong with the request is checked before a
    // single byte is written.
    if (! o.input.existsAsFile())
        throw BadInput{ "input file " + o.input.getFullPathName() + " does not exist" };
    if (o.input == o.output || (o.output.exists() && o.input.getLinkedTarget() == o.output.getLinkedTarget()))
        throw BadInput{ "the output file is the input file" };
    if (o.output.exists() && ! o.force)
        throw BadInput{ "output file " + o.output.getFullPathName() + " exists (use --force to overwrite)" };
    if (o.output.isDirectory())
        throw BadInput{ "output " + o.output.getFullPathName() + " is a folder" };
    if (! o.output.getParentDirectory().isDirectory())
        throw BadInput{ "output folder " + o.output.getParentDirectory().getFullPathName() + " does not exist" };

    auto inputFormat = formatFor (o.input);
    if (inputFormat == nullptr)
        throw BadInput{ "input " + o.input.getFileName() + ": unsupported format (WAV, AIFF or FLAC)" };
    auto outputFormat = formatFor (o.output);
    if (outputFormat == nullptr)
        throw BadInput{ "output " + o.output.getFileName() + ": unsupported format (.wav, .aif, .aiff or .flac)" };

    std::unique_ptr<juce::AudioFormatReader> reader (
        inputFormat->createReaderFor (o.input.createInputStream().release(), true));
    if (reader == nullptr)
        throw BadInput{ "input " + o.input.getFileName() + " cannot be read as " + inputFormat->getFormatName() };

    const int channels = (int) reader->numChannels;
    if (channels < 1 || channels > 2)
        throw BadInput{ "input has " + juce::String (channels) + " channels; the plug-in takes mono or stereo" };
    const double sampleRate = reader->sampleRate;
    const auto length = reader->lengthInSamples;
    if (sampleRate < 8000.0 || sampleRate > 384000.0)
        throw BadInput{ "input sample rate " + juce::String (sampleRate) + " Hz is not supported" };

    int bits;
    if (o.bits == "16")
        bits = 16;
    else if (o.bits == "24")
        bits = 24;
    else if (o.bits == "32f")
        bits = 32;
    else
        bits = reader->usesFloatingPointData ? 32 : (reader->bitsPerSample <= 16 ? 16 : 24);
    if (bits == 32 && dynamic_cast<juce::FlacAudioFormat*> (outputFormat.get()) != nullptr)
    {
        if (o.bits == "32f")
            throw BadInput{ "FLAC has no 32-bit float samples; use --bits 16 or 24" };
        bits = 24;
    }

    const auto bundle = chooseBundle (o);
    auto loaded = PluginHost::load (bundle, sampleRate, o.blockSize);
    if (loaded.instance == nullptr)
        throw BadInput{ "cannot load the plug-in: " + loaded.error };
    auto& plugin = *loaded.instance;

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channels == 2 ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono());
    layout.outputBuses.add (layout.inputBuses[0]);
    if (! plugin.setBusesLayout (layout))
        throw BadInput{ "the plug-in refuses a " + juce::String (channels == 2 ? "stereo" : "mono") + " layout" };

    if (o.preset != juce::File())
    {
        juce::MemoryBlock state;
        if (! o.preset.loadFileAsData (state) || state.getSize() == 0)
            throw BadInput{ "preset " + o.preset.getFullPathName() + " cannot be read" };
        if (juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()) == nullptr)
            throw BadInput{ "preset " + o.preset.getFullPathName() + " is not a Halvern preset" };
        plugin.setStateInformation (state.getData(), (int) state.getSize());
    }

    for (const auto& [name, value] : o.settings)
        applySetting (plugin, name, value);

    plugin.prepareToPlay (sampleRate, o.blockSize);
    PluginHost::handleHostMessages();
    const int latency = o.compensateLatency ? plugin.getLatencySamples() : 0;

    if (o.savePreset != juce::File())
    {
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        if (! o.savePreset.replaceWithData (state.getData(), state.getSize()))
            throw BadInput{ "cannot write preset " + o.savePreset.getFullPathName() };
    }

    // Render into a temporary file beside the output; it becomes the output
    // only when complete.
    const auto temporary =
        o.output.getSiblingFile ("." + o.output.getFileName() + ".partial-" +
                                 juce::String::toHexString (juce::Random::getSystemRandom().nextInt()));
    struct RemoveUnlessKept
    {
        juce::File file;
        bool keep = false;
        ~RemoveUnlessKept()
        {
            if (! keep)
                file.deleteFile();
        }
    } cleanup{ temporary };

    std::unique_ptr<juce::AudioFormatWriter> writer;
    {
        auto stream = temporary.createOutputStream();
        if (stream == nullptr)
            throw BadInput{ "cannot write in " + o.output.getParentDirectory().getFullPathName() };
        writer.reset (outputFormat->createWriterFor (stream.get(), sampleRate, (unsigned int) channels, bits, {}, 0));
        if (writer == nullptr)
            throw BadInput{ outputFormat->getFormatName() + " cannot hold " + juce::String (bits) + "-bit audio at " +
                            juce::String (sampleRate) + " Hz" };
        stream.release(); // the writer owns it now
    }

    std::signal (SIGINT, onInterrupt);
    std::signal (SIGTERM, onInterrupt);

    const bool showProgress = ! o.quiet && isatty (STDERR_FILENO) != 0;
    Progress progress (showProgress, (double) length / sampleRate);
    Levels inLevels, outLevels;
    juce::AudioBuffer<float> buffer (channels, o.blockSize);
    juce::MidiBuffer midi;
    const auto started = std::chrono::steady_clock::now();
    const auto elapsed = [&]
    { return std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count(); };

    // Input positions run to length + latency: the tail beyond the input is
    // silence that flushes the delayed output, whose first `latency` samples
    // are dropped.
    const juce::int64 total = length + latency;
    juce::int64 written = 0;

    for (juce::int64 position = 0; position < total; position += o.blockSize)
    {
        if (interrupted)
        {
            progress.finish();
            std::cerr << "halvern-render: interrupted; nothing written\n";
            return 130;
        }

        const int n = (int) std::min<juce::int64> (o.blockSize, total - position);
        buffer.setSize (channels, n, false, false, true);
        buffer.clear();
        const auto available = std::max<juce::int64> (0, std::min<juce::int64> (n, length - position));
        if (available > 0)
        {
            reader->read (&buffer, 0, (int) available, position, true, true);
            inLevels.add (buffer, 0, (int) available);
        }

        plugin.processBlock (buffer, midi);

        const auto skip = (int) juce::jlimit<juce::int64> (0, n, latency - position);
        const auto keep = (int) std::min<juce::int64> (n - skip, length - written);
        if (keep > 0)
        {
            outLevels.add (buffer, skip, keep);
            if (! writer->writeFromAudioSampleBuffer (buffer, skip, keep))
            {
                progress.finish();
                std::cerr << "halvern-render: writing " << temporary.getFullPathName() << " failed; nothing written\n";
                return 1;
            }
            written += keep;
        }

        progress.update ((double) std::min (written, length) / sampleRate, elapsed());
    }

    // Closing the writer completes the file (FLAC writes its header then).
    writer.reset();
    progress.finish();

#if JUCE_WINDOWS
    // Windows' rename never replaces an existing file; this call does, in one step.
    const bool moved = MoveFileExW (temporary.getFullPathName().toWideCharPointer(),
                                    o.output.getFullPathName().toWideCharPointer(),
                                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                       != 0;
#else
    const bool moved = std::rename (temporary.getFullPathName().toRawUTF8(), o.output.getFullPathName().toRawUTF8()) == 0;
#endif
    if (! moved)
    {
        std::cerr << "halvern-render: cannot move the rendered file to " << o.output.getFullPathName() << "\n";
        return 1;
    }
    cleanup.keep = true;

    const double wall = elapsed(), audio = (double) length / sampleRate;
    if (! o.quiet)
        std::cout << "Rendered " << o.input.getFileName() << " -> " << o.output.getFullPathName() << "\n"
                  << "  plug-in  " << bundle.getFullPathName() << "\n"
                  << "  audio    " << clock (audio) << ", " << channels << (channels == 2 ? " channels" : " channel")
                  << ", " << sampleRate << " Hz, "
                  << (bits == 32 ? juce::String ("32-bit float") : juce::String (bits) + "-bit") << "\n"
                  << "  input    " << inLevels.describe() << "\n"
                  << "  output   " << outLevels.describe() << "\n"
                  << "  latency  "
                  << (o.compensateLatency ? juce::String (latency) + " samples compensated"
                                          : juce::String ("not compensated"))
                  << "\n"
                  << "  time     " << juce::String (wall, 2) << " s, "
                  << juce::String (wall > 0.0 ? audio / wall : 0.0, 1) << "x real time\n";
    return 0;
}
} // namespace

int runRender (const RenderOptions& options)
{
    try
    {
        if (options.help)
        {
            std::cout << RenderOptions::usage();
            return 0;
        }
        return options.listParams ? listParameters (options) : render (options);
    }
    catch (const BadInput& bad)
    {
        std::cerr << "halvern-render: " << bad.message << "\n";
        return 2;
    }
}
