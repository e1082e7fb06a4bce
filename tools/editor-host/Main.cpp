// halvern-editor-host: opens the editor of the built Halvern.vst3 in a real
// top-level window through JUCE's VST3 host layer, as a DAW does, and reports
// what it saw. Used by the tests under Xvfb and to take the README's
// screenshots.
//
//   halvern-editor-host [--plugin BUNDLE] [--size WxH] [--screenshot OUT.png]
//                       [--preset FILE.vstpreset] [--reopen] [--audio] [--cycles N]
//
// --preset loads the preset file while the editor is open, as a host's preset
// menu does (the component's state, then the controller's).
// Prints one line per step ("opened 420x436", "resized 840x872", ...), exits
// 0 on success, 1 when a step fails and 2 on bad arguments.

#include "HostedPresets.h"
#include "PluginHost.h"
#include "ScreenCapture.h"
#include "VstPresetFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <iostream>
#include <optional>
#include <thread>

namespace
{
struct Options
{
    juce::File bundle;
    std::optional<juce::Point<int>> size;
    juce::File screenshot;
    juce::File preset;
    bool reopen = false;
    bool audio = false;
    int cycles = 0;
};

std::optional<juce::Point<int>> parseSize (const juce::String& text)
{
    const auto w = text.upToFirstOccurrenceOf ("x", false, false);
    const auto h = text.fromFirstOccurrenceOf ("x", false, false);
    if (! w.containsOnly ("0123456789") || ! h.containsOnly ("0123456789") || w.isEmpty() || h.isEmpty() ||
        w.length() > 5 || h.length() > 5)
        return std::nullopt;
    return juce::Point<int> (w.getIntValue(), h.getIntValue());
}

// Parses the arguments; an error text when they make no sense.
juce::String parse (const juce::StringArray& args, Options& options)
{
    options.bundle = PluginHost::defaultBundle (HALVERN_BUILD_BUNDLE);

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        const bool hasValue = i + 1 < args.size();

        if (a == "--reopen")
            options.reopen = true;
        else if (a == "--audio")
            options.audio = true;
        else if (a == "--plugin" && hasValue)
            options.bundle = juce::File::getCurrentWorkingDirectory().getChildFile (args[++i]);
        else if (a == "--preset" && hasValue)
            options.preset = juce::File::getCurrentWorkingDirectory().getChildFile (args[++i]);
        else if (a == "--screenshot" && hasValue)
            options.screenshot = juce::File::getCurrentWorkingDirectory().getChildFile (args[++i]);
        else if (a == "--size" && hasValue)
        {
            options.size = parseSize (args[++i]);
            if (! options.size)
                return "--size wants WIDTHxHEIGHT, e.g. 840x872";
        }
        else if (a == "--cycles" && hasValue)
        {
            const auto n = args[++i];
            if (! n.containsOnly ("0123456789") || n.isEmpty() || n.length() > 4)
                return "--cycles wants a count from 0 to 9999";
            options.cycles = n.getIntValue();
        }
        else
            return "unknown or incomplete option " + a.quoted();
    }

    return {};
}

void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

juce::String sizeOf (const juce::Component& c)
{
    return juce::String (c.getWidth()) + "x" + juce::String (c.getHeight());
}

// A host's window around a plug-in editor: no frame of its own, always the
// editor's size, so a screenshot of it is the editor and nothing else.
class EditorWindow : public juce::Component
{
public:
    explicit EditorWindow (juce::AudioPluginInstance& instance)
        : editor (instance.createEditorIfNeeded())
    {
        setOpaque (true);
        if (editor == nullptr)
            return;

        addAndMakeVisible (*editor);
        setBounds (40, 40, editor->getWidth(), editor->getHeight());
        addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        setVisible (true);
        toFront (false);
    }

    ~EditorWindow() override
    {
        // The editor goes before the window's peer, as a host closes it.
        editor.reset();
    }

    juce::AudioProcessorEditor* getEditor() const { return editor.get(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    void childBoundsChanged (juce::Component* child) override
    {
        if (child == editor.get())
            setSize (child->getWidth(), child->getHeight());
    }

private:
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// The host's audio thread: processes a bass tone block after block at about
// real-time pace while the message thread works with the editor.
class AudioThread
{
public:
    AudioThread (juce::AudioPluginInstance& p, double rate, int blockSize)
        : plugin (p)
        , buffer (2, blockSize)
        , sampleRate (rate)
    {
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        running = false;
        thread.join();
    }

    juce::int64 blocksProcessed() const { return blocks.load(); }

private:
    void run()
    {
        juce::MidiBuffer midi;
        const auto blockTime = std::chrono::microseconds ((juce::int64) (1.0e6 * buffer.getNumSamples() / sampleRate));
        juce::int64 sample = 0;

        while (running)
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i, ++sample)
            {
                const auto v = (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 55.0 * (double) sample /
                                                        sampleRate));
                buffer.setSample (0, i, v);
                buffer.setSample (1, i, v);
            }
            plugin.processBlock (buffer, midi);
            ++blocks;
            std::this_thread::sleep_for (blockTime);
        }
    }

    juce::AudioPluginInstance& plugin;
    juce::AudioBuffer<float> buffer;
    const double sampleRate;
    std::atomic<bool> running{ true };
    std::atomic<juce::int64> blocks{ 0 };
    std::thread thread;
};

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& bundle)
{
    auto loaded = PluginHost::load (bundle, sampleRate, blockSize);
    if (loaded.instance == nullptr)
    {
        std::cerr << "halvern-editor-host: " << loaded.error << "\n";
        return nullptr;
    }
    loaded.instance->enableAllBuses();
    loaded.instance->prepareToPlay (sampleRate, blockSize);
    return std::move (loaded.instance);
}

// Opens the editor, waits until it is on screen and reports its size.
std::unique_ptr<EditorWindow> open (juce::AudioPluginInstance& plugin, const char* step, int settleMs = 400)
{
    auto window = std::make_unique<EditorWindow> (plugin);
    if (window->getEditor() == nullptr)
    {
        std::cerr << "halvern-editor-host: the plug-in gave no editor\n";
        return nullptr;
    }
    pump (settleMs);
    if (step != nullptr)
        std::cout << step << " " << sizeOf (*window->getEditor()) << std::endl;
    return window;
}

bool writeScreenshot (const EditorWindow& window, const juce::File& file)
{
    auto* peer = window.getPeer();
    const auto image = ScreenCapture::grabWindow (peer != nullptr ? peer->getNativeHandle() : nullptr);
    if (! image.isValid())
    {
        std::cerr << "halvern-editor-host: could not read the window from the screen\n";
        return false;
    }

    file.deleteFile();
    file.getParentDirectory().createDirectory();
    juce::PNGImageFormat png;
    auto stream = file.createOutputStream();
    if (stream == nullptr || ! png.writeImageToStream (image, *stream))
    {
        std::cerr << "halvern-editor-host: cannot write " << file.getFullPathName() << "\n";
        return false;
    }
    std::cout << "screenshot " << file.getFullPathName() << " " << image.getWidth() << "x" << image.getHeight()
              << std::endl;
    return true;
}

// Loads a .vstpreset into the plug-in as a host's preset menu does.
bool loadPreset (juce::AudioPluginInstance& plugin, const juce::File& bundle, const juce::File& file)
{
    std::string error;
    const auto classId = HostedPresets::audioComponentClassId (bundle, error);
    juce::MemoryBlock bytes;
    if (classId && ! file.loadFileAsData (bytes))
        error = "cannot read " + file.getFullPathName().toStdString();
    const auto read =
        classId && error.empty()
            ? VstPresetFile::read (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize(), *classId)
            : VstPresetFile::ReadResult{};
    if (! read.contents)
    {
        std::cerr << "halvern-editor-host: " << file.getFullPathName() << ": " << (error.empty() ? read.error : error)
                  << "\n";
        return false;
    }
    const auto& state = read.contents->componentState;
    HostedPresets::restoreComponentState (plugin, juce::MemoryBlock (state.data(), state.size()));
    pump (200);
    std::cout << "preset " << file.getFileNameWithoutExtension() << std::endl;
    return true;
}

int run (const Options& options)
{
    auto plugin = loadPlugin (options.bundle);
    if (plugin == nullptr)
        return 1;

    std::unique_ptr<AudioThread> audio;
    if (options.audio)
        audio = std::make_unique<AudioThread> (*plugin, sampleRate, blockSize);

    {
        auto window = open (*plugin, "opened");
        if (window == nullptr)
            return 1;

        if (options.size)
        {
            // Resized by the host, as when the user drags the host's frame.
            window->getEditor()->setSize (options.size->x, options.size->y);
            pump (400);
            std::cout << "resized " << sizeOf (*window->getEditor()) << std::endl;
        }

        if (options.preset != juce::File() && ! loadPreset (*plugin, options.bundle, options.preset))
            return 1;

        if (options.screenshot != juce::File() && ! writeScreenshot (*window, options.screenshot))
            return 1;
    }

    if (options.reopen)
    {
        pump (50);
        if (open (*plugin, "reopened") == nullptr)
            return 1;

        // The whole host-side state into a second instance, as a session
        // being reloaded.
        juce::MemoryBlock state;
        plugin->getStateInformation (state);
        auto restored = loadPlugin (options.bundle);
        if (restored == nullptr)
            return 1;
        restored->setStateInformation (state.getData(), (int) state.getSize());
        if (open (*restored, "restored") == nullptr)
            return 1;
        restored->releaseResources();
    }

    for (int i = 0; i < options.cycles; ++i)
        if (open (*plugin, nullptr, 30) == nullptr)
            return 1;
    if (options.cycles > 0)
        std::cout << "cycles " << options.cycles << std::endl;

    if (audio != nullptr)
    {
        const auto blocks = audio->blocksProcessed();
        audio.reset();
        std::cout << "audio blocks " << blocks << std::endl;
    }

    plugin->releaseResources();
    return 0;
}
} // namespace

class EditorHostApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "halvern-editor-host"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        Options options;
        const auto error = parse (getCommandLineParameterArray(), options);
        if (error.isNotEmpty())
        {
            std::cerr << "halvern-editor-host: " << error << "\n";
            setApplicationReturnValue (2);
            quit();
            return;
        }

        juce::MessageManager::callAsync (
            [options]
            {
                JUCEApplicationBase::getInstance()->setApplicationReturnValue (run (options));
                JUCEApplicationBase::quit();
            });
    }

    void shutdown() override {}
    void systemRequestedQuit() override { quit(); }
    void anotherInstanceStarted (const juce::String&) override {}
};

START_JUCE_APPLICATION (EditorHostApplication)
