#include "StandaloneStartup.h"

#include "processor/StateTextCheck.h"

#if JUCE_LINUX || JUCE_BSD
 #include <X11/Xlib.h>
#endif

#include <juce_data_structures/juce_data_structures.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

namespace StandaloneStartup
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
// The outcome of one connection attempt, shared with the thread making it:
// a server that accepts the connection but never answers blocks XOpenDisplay
// for good, and the app must still be able to give up.
struct Attempt
{
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    bool connected = false;
};
} // namespace

juce::String checkDisplay (int timeoutMs)
{
    const char* name = std::getenv ("DISPLAY");
    if (name == nullptr || *name == 0)
        return "no X display: DISPLAY is not set";

    const std::string displayName (name);
    auto attempt = std::make_shared<Attempt>();
    std::thread (
        [attempt, displayName]
        {
            auto* display = XOpenDisplay (displayName.c_str());
            if (display != nullptr)
                XCloseDisplay (display);
            const std::lock_guard<std::mutex> hold (attempt->lock);
            attempt->connected = display != nullptr;
            attempt->finished = true;
            attempt->done.notify_all();
        })
        .detach();

    std::unique_lock<std::mutex> hold (attempt->lock);
    if (! attempt->done.wait_for (hold, std::chrono::milliseconds (timeoutMs), [&] { return attempt->finished; }))
        return "no X display: " + juce::String (displayName) + " does not answer";
    if (! attempt->connected)
        return "no X display: cannot open " + juce::String (displayName);
    return {};
}
#else
// Elsewhere the desktop is always there.
juce::String checkDisplay (int) { return {}; }
#endif

juce::File settingsFile()
{
    // The framework's standalone app stores its settings with these options.
    juce::PropertiesFile::Options options;
    options.applicationName = JucePlugin_Name;
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
    options.folderName = "~/.config";
#else
    options.folderName = "";
#endif
    return options.getDefaultFile();
}

SettingsCheck setAsideDamagedSettings (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() == 0)
        return {};

    juce::MemoryBlock bytes;
    bool sound = file.loadFileAsData (bytes) && bytes.getSize() < (size_t) std::numeric_limits<int>::max();
    if (sound)
    {
        const auto xml = StateTextCheck::parse (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
        sound = xml != nullptr && xml->hasTagName ("PROPERTIES");
    }
    if (sound)
        return {};

    const auto aside = file.getSiblingFile (file.getFileName() + ".damaged").getNonexistentSibling (false);
    if (! file.moveFileTo (aside))
        return { false, "the settings file " + file.getFullPathName() + " is damaged and cannot be moved aside" };

    return { true, "the settings file " + file.getFullPathName() + " is damaged; moved it to " +
                       aside.getFullPathName() + " and starting with default settings" };
}
} // namespace StandaloneStartup
