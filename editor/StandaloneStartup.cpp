#include "StandaloneStartup.h"

#include "processor/StateTextCheck.h"

#if JUCE_LINUX || JUCE_BSD
#include <X11/Xlib.h>
#endif

#include <juce_data_structures/juce_data_structures.h>

#if ! JUCE_WINDOWS
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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
juce::String checkDisplay (int)
{
    return {};
}
#endif

juce::PropertiesFile::Options settingsOptions()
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
    return options;
}

juce::File settingsFile()
{
    return settingsOptions().getDefaultFile();
}

namespace
{
// The framework's settings document: PROPERTIES, its VALUE children, and in
// a VALUE the XML of a setting stored as XML (the audio device setup,
// DEVICESETUP, with its MIDIINPUT children).
constexpr int settingsDepth = 4;

// The largest settings file the app reads: the plug-in's state in base64
// (at most StateGate::maximumStateBytes, 4/3 of that encoded), the audio
// setup and the window's place take a few kB more. A larger file is set
// aside unread.
constexpr juce::int64 maximumSettingsBytes = 4 << 20;

constexpr StateGate::XmlLimits settingsXml{ settingsDepth, 64, 4096, (std::size_t) maximumSettingsBytes };
constexpr StateGate::XmlLimits settingValueXml{ settingsDepth - 2, 64, 4096, (std::size_t) maximumSettingsBytes };

enum class Access
{
    missing,
    readable,
    notARegularFile,
    unreadable
};

struct FileAccess
{
    Access access;
    juce::String why; // for notARegularFile and unreadable
};

FileAccess accessTo (const juce::File& file)
{
#if JUCE_WINDOWS
    if (! file.exists())
        return { Access::missing, {} };
    if (file.isDirectory())
        return { Access::notARegularFile, "it is a folder" };
    if (! juce::FileInputStream (file).openedOk())
        return { Access::unreadable, "it cannot be opened for reading" };
    return { Access::readable, {} };
#else
    const auto path = file.getFullPathName().toStdString();
    struct stat info
    {
    };
    if (stat (path.c_str(), &info) != 0)
    {
        if (errno == ENOENT)
            return { Access::missing, {} };
        return { Access::unreadable, juce::String (std::strerror (errno)) };
    }
    if (! S_ISREG (info.st_mode))
        return { Access::notARegularFile, S_ISDIR (info.st_mode)    ? "it is a folder"
                                          : S_ISFIFO (info.st_mode) ? "it is a FIFO"
                                                                    : "it is a device or socket" };

    // Opened without blocking, in case it became a FIFO since.
    const int fd = open (path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return { Access::unreadable, juce::String (std::strerror (errno)) };
    close (fd);
    return { Access::readable, {} };
#endif
}

// Whether the framework would read the settings document safely and write it
// back as it is: the text checks of a saved state, nesting no deeper than
// the framework writes it, every setting stored as XML text within those
// bounds too (the framework parses such a value again when it saves and
// when it opens the audio device), and the plug-in's state ("filterState",
// which the framework decodes from base64 and hands to the plug-in) one the
// plug-in restores.
bool isSoundSettingsText (const juce::MemoryBlock& bytes)
{
    const auto xml = StateTextCheck::parse (static_cast<const char*> (bytes.getData()), bytes.getSize(), settingsXml);
    if (xml == nullptr || ! xml->hasTagName ("PROPERTIES"))
        return false;

    for (const auto* value : xml->getChildIterator())
    {
        const auto text = value->getStringAttribute ("val");
        if (text.trimStart().startsWithChar ('<') &&
            StateTextCheck::parse (text.toRawUTF8(), text.getNumBytesAsUTF8(), settingValueXml) == nullptr)
            return false;

        if (value->getStringAttribute ("name") == "filterState" && text.isNotEmpty())
        {
            std::string problem;
            const auto state = StateGate::decodeBase64 (text.toStdString(), StateGate::maximumStateBytes, problem);
            if (! state || (! state->empty() && ! StateGate::checkStateBlob (state->data(), state->size()).empty()))
                return false;
        }
    }
    return true;
}
} // namespace

bool maySaveSettingsIn (const juce::File& file)
{
    const auto access = accessTo (file).access;
    return access == Access::missing || access == Access::readable;
}

SettingsCheck setAsideDamagedSettings (const juce::File& file)
{
    const auto name = file.getFullPathName();
    const auto access = accessTo (file);
    if (access.access == Access::missing)
        return {};
    if (access.access != Access::readable)
        return { true, "the settings file " + name +
                           (access.access == Access::unreadable ? " cannot be read (" : " is not a regular file (") +
                           access.why + "); left it alone, starting with default settings and not saving them" };
    if (file.getSize() == 0)
        return {};

    // Read up to one byte past the largest size a settings file has, so a
    // larger one (even one growing meanwhile) is never read whole.
    juce::MemoryBlock bytes;
    const bool read = [&]
    {
        juce::FileInputStream in (file);
        return in.openedOk() && in.readIntoMemoryBlock (bytes, maximumSettingsBytes + 1) > 0;
    }();
    if (! read)
        return { true, "the settings file " + name +
                           " cannot be read; left it alone, starting with default settings and not saving them" };
    if (bytes.getSize() <= (size_t) maximumSettingsBytes && isSoundSettingsText (bytes))
        return {};

    const auto aside = file.getSiblingFile (file.getFileName() + ".damaged").getNonexistentSibling (false);
    if (! file.moveFileTo (aside))
        return { false, "the settings file " + name + " is damaged and cannot be moved aside" };

    return { true, "the settings file " + name + " is damaged; moved it to " + aside.getFullPathName() +
                       " and starting with default settings" };
}
} // namespace StandaloneStartup
