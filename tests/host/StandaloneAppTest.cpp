// The standalone app on a machine without audio hardware: it must start, stay
// up and show the editor. Run on a private Xvfb display with its own home
// folder, so its saved device settings never touch the user's.

#include "PanelLandmarks.h"
#include "ScreenCapture.h"
#include "common/RunProcess.h"
#include "common/XvfbServer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <functional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

TEST (StandaloneApp, StartsWithoutAudioHardwareAndShowsTheEditor)
{
    const XvfbServer display;
    ASSERT_TRUE (display.running()) << "Xvfb could not be started";

    const auto home = juce::File::createTempFile ("halvern-standalone-home");
    ASSERT_TRUE (home.createDirectory());

    juce::ChildProcess app;
    ASSERT_TRUE (app.start (juce::StringArray{ "env", "HOME=" + home.getFullPathName(), HALVERN_STANDALONE_APP },
                            juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));

    auto* window = ScreenCapture::findWindowNamed ("Halvern", 20000);
    juce::Thread::sleep (1500); // the first paint, and any device dialogue it might raise
    const auto image = ScreenCapture::grabWindow (window);
    const bool stillRunning = app.isRunning();
    app.kill();
    const auto output = app.readAllProcessOutput();
    home.deleteRecursively();

    ASSERT_NE (window, nullptr) << "no window titled Halvern appeared\n" << output;
    EXPECT_TRUE (stillRunning) << output;
    ASSERT_TRUE (image.isValid());
    ASSERT_GE (image.getWidth(), 420);
    ASSERT_GE (image.getHeight(), 436);

    // The panel fills the bottom of the window, under the app's title bar.
    expectPanelLandmarks (image, { (image.getWidth() - 420) / 2, image.getHeight() - 436 }, 1);

    if (const auto* folder = std::getenv ("HALVERN_SCREENSHOT_DIR"))
    {
        const auto file = juce::File (folder).getChildFile ("standalone.png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        EXPECT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out));
    }
}

namespace
{
// A home folder of its own for one run of the app, removed afterwards.
struct TemporaryHome
{
    TemporaryHome()
    {
        folder.createDirectory();
        settings.getParentDirectory().createDirectory();
    }
    ~TemporaryHome() { folder.deleteRecursively(); }

    const juce::File folder = juce::File::createTempFile ("halvern-standalone-home");
    const juce::File settings = folder.getChildFile (".config/Halvern.settings");
    const juce::File setAside = folder.getChildFile (".config/Halvern.settings.damaged");
};

// Starts the app with this home folder, waits for its window and stops it.
struct WindowedRun
{
    bool windowShown = false;
    bool stillRunning = false;
    juce::String output;
};

// `asUser` runs the app as nobody (through setpriv) when the test runs as
// root, for whom no file is unreadable.
WindowedRun runUntilWindow (const TemporaryHome& home, bool asUser = false)
{
    juce::StringArray args;
    if (asUser && geteuid() == 0)
        args.addArray ({ "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--" });
    args.addArray ({ "env", "HOME=" + home.folder.getFullPathName(), HALVERN_STANDALONE_APP });
    juce::ChildProcess app;
    if (! app.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return {};

    WindowedRun run;
    run.windowShown = ScreenCapture::findWindowNamed ("Halvern", 20000) != nullptr;
    run.stillRunning = app.isRunning();
    app.kill();
    run.output = app.readAllProcessOutput();
    return run;
}

// A TCP port that accepts connections and never says a word: an X server
// that does not answer.
class SilentServer
{
public:
    SilentServer()
    {
        socketFd = socket (AF_INET, SOCK_STREAM, 0);
        for (int n = 400 + (int) (getpid() % 300); socketFd >= 0 && number < 0 && n < 1000; ++n)
        {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons ((uint16_t) (6000 + n));
            address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
            if (bind (socketFd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0 &&
                listen (socketFd, 4) == 0)
                number = n;
        }
    }
    ~SilentServer()
    {
        if (socketFd >= 0)
            close (socketFd);
    }
    SilentServer (const SilentServer&) = delete;
    SilentServer& operator= (const SilentServer&) = delete;

    juce::String display() const { return number < 0 ? juce::String() : "127.0.0.1:" + juce::String (number); }

private:
    int socketFd = -1;
    int number = -1;
};
} // namespace

// Settings text with `levels` elements nested inside a VALUE (or the text
// given around them).
std::string nested (int levels, const std::string& open, const std::string& close,
                    const std::string& before = "<PROPERTIES><VALUE name=\"x\">",
                    const std::string& after = "</VALUE></PROPERTIES>")
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + before;
    for (int i = 0; i < levels; ++i)
        text += open;
    for (int i = 0; i < levels; ++i)
        text += close;
    return text + after;
}

// The framework's XML reader loops for ever on some damaged files (a
// processing instruction after a child element); the app must not hang on
// its own settings, whatever is in them.
namespace
{
// A settings file whose plug-in state ("filterState") is this text.
std::string withFilterState (const std::string& text)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"filterState\" val=\"" + text +
           "\"/>\n</PROPERTIES>\n";
}

// ` a0="1" a1="1" ...`, n of them.
std::string attributes (int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += " a" + std::to_string (i) + "=\"1\"";
    return text;
}

// The base64 form of a plug-in state whose one child has n attributes.
std::string stateOfAttributes (int n)
{
    juce::MemoryBlock blob;
    juce::XmlElement root ("Hushdeep_1");
    auto* child = root.createNewChildElement ("PARAM");
    for (int i = 0; i < n; ++i)
        child->setAttribute ("a" + juce::String (i), 1);
    juce::AudioProcessor::copyXmlToBinary (root, blob);
    return blob.toBase64Encoding().toStdString();
}
} // namespace

TEST (StandaloneApp, SetsADamagedSettingsFileAsideAndStartsWithDefaults)
{
    const XvfbServer display;
    ASSERT_TRUE (display.running()) << "Xvfb could not be started";

    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        { "processing instruction after a child element",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"a\" val=\"1\"/><?x "
          "y?>z</PROPERTIES>" },
        { "malformed UTF-8", "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"\xc0\xaf\" val=\"1\"/></PROPERTIES>" },
        { "a comment", "<PROPERTIES><!-- x --></PROPERTIES>" },
        { "not a settings document", "<SOMETHING/>" },
        { "binary junk", std::string ("\xff\xff\xff\x7f\x01\x00", 6) },
        // The framework's parser recurses once per level: 40 000 levels run
        // it out of stack, in the check itself before this was guarded.
        { "nested 40 000 levels deep", nested (40000, "<a>", "</a>") },
        { "nested deeper than the framework writes",
          "<PROPERTIES><VALUE name=\"audioSetup\"><DEVICESETUP><MIDIINPUT><X/></MIDIINPUT></DEVICESETUP></VALUE>"
          "</PROPERTIES>" },
        // The framework parses a setting's text as XML again when it saves.
        { "a setting whose text is XML nested 40 000 levels deep",
          nested (40000, "&lt;a&gt;", "&lt;/a&gt;", "<PROPERTIES><VALUE name=\"x\" val=\"", "\"/></PROPERTIES>") },
        // The framework decodes the plug-in's state from its base64 form,
        // allocating the size its prefix claims: a negative one aborts.
        { "a plug-in state whose base64 size is negative", withFilterState ("-1.ABCD") },
        { "a plug-in state whose base64 size is 4 000 000 000", withFilterState ("4000000000.ABCD") },
        { "a plug-in state whose base64 size has 20 digits", withFilterState ("12345678901234567890.ABCD") },
        { "a plug-in state whose base64 size is larger than its text", withFilterState ("2000.ABCD") },
        { "a plug-in state of 80 000 attributes", withFilterState (stateOfAttributes (80000)) },
        { "an element of 80 000 attributes",
          nested (1, "<VALUE name=\"x\"" + attributes (80000) + "/>", "", "<PROPERTIES>", "</PROPERTIES>") },
        { "a file over 4 MiB", std::string ("<PROPERTIES>") + std::string (5 << 20, ' ') + "</PROPERTIES>" },
    };

    for (const auto& c : cases)
    {
        const TemporaryHome home;
        ASSERT_TRUE (home.settings.replaceWithData (c.bytes.data(), c.bytes.size()));

        const auto run = runUntilWindow (home);
        EXPECT_TRUE (run.windowShown) << c.what << "\n" << run.output;
        EXPECT_TRUE (run.stillRunning) << c.what << "\n" << run.output;

        const auto lines = juce::StringArray::fromLines (run.output.trim());
        EXPECT_EQ (lines.size(), 1) << c.what << "\n" << run.output;
        EXPECT_TRUE (run.output.contains ("is damaged") && run.output.contains (home.setAside.getFullPathName()))
            << c.what << "\n"
            << run.output;

        juce::MemoryBlock kept;
        EXPECT_TRUE (home.setAside.loadFileAsData (kept)) << c.what;
        EXPECT_EQ (kept, juce::MemoryBlock (c.bytes.data(), c.bytes.size())) << c.what;
    }
}

// Only a regular file is read: a FIFO would block the framework's reader for
// good, and a file the user cannot read is not damaged. Both are left as
// they are (the app does not save over them) and the app starts.
TEST (StandaloneApp, LeavesAnUnreadableOrIrregularSettingsFileAloneAndStarts)
{
    const XvfbServer display;
    ASSERT_TRUE (display.running()) << "Xvfb could not be started";

    const struct
    {
        const char* what;
        std::function<bool (const juce::File&)> make;
        const char* report;
    } cases[] = {
        { "a FIFO", [] (const juce::File& f) { return mkfifo (f.getFullPathName().toRawUTF8(), 0644) == 0; },
          "is not a regular file (it is a FIFO)" },
        { "a sound file without read permission (mode 000)",
          [] (const juce::File& f)
          {
              return f.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES/>\n") &&
                     chmod (f.getFullPathName().toRawUTF8(), 0) == 0;
          },
          "cannot be read (Permission denied)" },
    };

    for (const auto& c : cases)
    {
        const TemporaryHome home;
        ASSERT_TRUE (chmod (home.folder.getFullPathName().toRawUTF8(), 0755) == 0);
        ASSERT_TRUE (chmod (home.settings.getParentDirectory().getFullPathName().toRawUTF8(), 0755) == 0);
        ASSERT_TRUE (c.make (home.settings)) << c.what;
        struct stat before
        {
        };
        ASSERT_EQ (lstat (home.settings.getFullPathName().toRawUTF8(), &before), 0);

        const auto run = runUntilWindow (home, true);
        EXPECT_TRUE (run.windowShown) << c.what << "\n" << run.output;
        EXPECT_TRUE (run.stillRunning) << c.what << "\n" << run.output;
        EXPECT_TRUE (run.output.contains (c.report)) << c.what << "\n" << run.output;
        EXPECT_FALSE (run.output.contains ("damaged")) << c.what << "\n" << run.output;
        EXPECT_FALSE (home.setAside.exists()) << c.what;

        struct stat after
        {
        };
        ASSERT_EQ (lstat (home.settings.getFullPathName().toRawUTF8(), &after), 0) << c.what;
        EXPECT_EQ (after.st_ino, before.st_ino) << c.what << ": the file was replaced";
        EXPECT_EQ (after.st_mode, before.st_mode) << c.what;
    }
}

TEST (StandaloneApp, LeavesASoundSettingsFileAlone)
{
    const XvfbServer display;
    ASSERT_TRUE (display.running()) << "Xvfb could not be started";

    // As the framework writes it.
    const juce::String sound = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                               "  <VALUE name=\"note\" val=\"&quot;&#10;caf\xc3\xa9\"/>\n</PROPERTIES>\n";
    // The device setup as the framework stores it: four levels.
    const juce::String withDevices =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"audioSetup\">\n"
        "    <DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"\" audioInputDeviceName=\"\">\n"
        "      <MIDIINPUT name=\"Midi Through Port-0\" identifier=\"14-0\"/>\n    </DEVICESETUP>\n  </VALUE>\n"
        "  <VALUE name=\"shouldMuteInput\" val=\"1\"/>\n</PROPERTIES>\n";
    for (const auto& text : { sound, withDevices, juce::String() })
    {
        const TemporaryHome home;
        ASSERT_TRUE (home.settings.replaceWithText (text));

        const auto run = runUntilWindow (home);
        EXPECT_TRUE (run.windowShown) << run.output;
        EXPECT_FALSE (run.output.contains ("damaged")) << run.output;
        EXPECT_FALSE (home.setAside.exists());
        EXPECT_TRUE (home.settings.existsAsFile());
    }
}

// Without a display the framework's window code crashes; the app says there
// is none and exits 1 instead.
TEST (StandaloneApp, WithoutADisplayExitsWithOneLine)
{
    const SilentServer silent;
    ASSERT_TRUE (silent.display().isNotEmpty()) << "no free port for the silent server";

    const struct
    {
        const char* what;
        juce::StringArray environment;
    } cases[] = {
        { "DISPLAY unset", { "-u", "DISPLAY" } },
        { "nothing at the display", { "DISPLAY=127.0.0.1:99" } },
        { "a display that does not answer", { "DISPLAY=" + silent.display() } },
    };

    for (const auto& c : cases)
    {
        const TemporaryHome home;
        juce::StringArray args{ "env" };
        args.addArray (c.environment);
        args.addArray ({ "HOME=" + home.folder.getFullPathName(), HALVERN_STANDALONE_APP });

        const auto result = runProcess (args, 30000);
        EXPECT_EQ (result.exitCode, 1) << c.what << "\n" << result.output;
        const auto lines = juce::StringArray::fromLines (result.output.trim());
        ASSERT_EQ (lines.size(), 1) << c.what << "\n" << result.output;
        EXPECT_TRUE (lines[0].startsWith ("Halvern: no X display")) << c.what << "\n" << result.output;
    }
}
