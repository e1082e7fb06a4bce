// The Windows app's editor under Wine in a real window on a private Xvfb
// display, beside the Linux app's on the same display: the layout and the
// artwork are the same. Text is drawn by GDI in MinGW builds (no DirectWrite)
// and may differ slightly, so pixels may differ only in few, small places.
//
// Then a click, sent as X input (XTest), on the Solo switch. Under Wine 8 the
// click reaches the control, but the window is not drawn anew: JUCE 7's
// Windows windows carry out their pending repaints only when a thread waiting
// for the screen's vertical blank (IDXGIOutput::WaitForVBlank) reports one,
// and Wine 8 stubs that wait (E_NOTIMPL, retried every millisecond); any
// JUCE 7 program behaves so. So the click is checked where it lands: in the
// app's saved settings once the app is closed. The picture after the click is
// checked in the test's own host (halvern_wine_editor_harness.exe, the
// editor built in), which carries out the pending repaints from a timer
// (ComponentPeer::performAnyPendingRepaintsNow); the shipped editor does not.

#include "PanelLandmarks.h"
#include "ScreenCapture.h"
#include "common/XvfbServer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <csignal>
#include <iostream>
#include <unistd.h>

namespace
{
constexpr int panelWidth = 420, panelHeight = 436;

struct Shown
{
    juce::Image panel;
    bool stillRunning = false;
    juce::String output;
};

// Starts the app, reads its window back from the screen once it has painted,
// and stops it. The panel fills the bottom of the window.
Shown showApp (const juce::StringArray& command, int timeoutMs, int settleMs)
{
    Shown shown;
    juce::ChildProcess app;
    if (! app.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        shown.output = "could not start " + command.joinIntoString (" ");
        return shown;
    }

    int windowProcess = 0;
    if (auto* window = ScreenCapture::findWindowNamed ("Halvern", timeoutMs))
    {
        windowProcess = ScreenCapture::windowProcessId (window);
        juce::Thread::sleep (settleMs);
        const auto image = ScreenCapture::grabWindow (window);
        if (image.isValid() && image.getWidth() >= panelWidth && image.getHeight() >= panelHeight)
            shown.panel = image.getClippedImage (
                { (image.getWidth() - panelWidth) / 2, image.getHeight() - panelHeight, panelWidth, panelHeight });
    }
    shown.stillRunning = app.isRunning();
    if (windowProcess > 0 && windowProcess != getpid())
        kill (windowProcess, SIGKILL);
    app.kill();
    shown.output = app.readAllProcessOutput();
    return shown;
}

// The Solo switch's middle, in panel pixels, and the switch's area.
const juce::Point<int> soloSwitch{ 350, 350 };
const juce::Rectangle<int> soloArea{ 282, 331, 136, 39 };

struct DisplayCloser
{
    void operator() (Display* d) const { XCloseDisplay (d); }
};

// Where a window's top-left corner is on the screen.
juce::Point<int> screenOrigin (Display* display, Window window)
{
    int x = 0, y = 0;
    Window child{};
    XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
    return { x, y };
}

// A left click at a panel point: the panel fills the bottom of the window.
bool clickPanel (void* windowHandle, juce::Point<int> panelPoint)
{
    const std::unique_ptr<Display, DisplayCloser> display (XOpenDisplay (nullptr));
    if (display == nullptr)
        return false;
    const auto window = (Window) (juce::pointer_sized_uint) windowHandle;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes (display.get(), window, &attributes) == 0)
        return false;
    const auto at = screenOrigin (display.get(), window) +
                    juce::Point<int> ((attributes.width - panelWidth) / 2, attributes.height - panelHeight) +
                    panelPoint;
    XTestFakeMotionEvent (display.get(), -1, at.x, at.y, CurrentTime);
    XSync (display.get(), False);
    juce::Thread::sleep (200);
    XTestFakeButtonEvent (display.get(), 1, True, CurrentTime);
    XSync (display.get(), False);
    juce::Thread::sleep (100);
    XTestFakeButtonEvent (display.get(), 1, False, CurrentTime);
    XSync (display.get(), False);
    return true;
}

// Asks the window to close, as a window manager's close button does.
bool requestClose (void* windowHandle)
{
    const std::unique_ptr<Display, DisplayCloser> display (XOpenDisplay (nullptr));
    if (display == nullptr)
        return false;
    const auto window = (Window) (juce::pointer_sized_uint) windowHandle;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (display.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) XInternAtom (display.get(), "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    const auto sent = XSendEvent (display.get(), window, False, NoEventMask, &event) != 0;
    XSync (display.get(), False);
    return sent;
}

juce::Image panelOf (const juce::Image& window)
{
    if (! window.isValid() || window.getWidth() < panelWidth || window.getHeight() < panelHeight)
        return {};
    return window.getClippedImage (
        { (window.getWidth() - panelWidth) / 2, window.getHeight() - panelHeight, panelWidth, panelHeight });
}

int channelDistance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()) });
}

void save (const juce::Image& image, const juce::String& name)
{
    if (const auto* folder = std::getenv ("HALVERN_SCREENSHOT_DIR"))
    {
        const auto file = juce::File (folder).getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        EXPECT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out));
    }
}
} // namespace

TEST (WineEditor, WindowsAppShowsTheSameEditorAsTheLinuxApp)
{
    const auto* prefix = std::getenv ("WINEPREFIX");
    ASSERT_NE (prefix, nullptr) << "run through scripts/test-windows.sh, which makes a Wine prefix";
    const auto windowsApp = juce::File (prefix).getChildFile ("drive_c/Program Files/Tarn Audio/Halvern/Halvern.exe");
    ASSERT_TRUE (windowsApp.existsAsFile()) << windowsApp.getFullPathName();

    const XvfbServer display;
    ASSERT_TRUE (display.running()) << "Xvfb could not be started";

    const auto home = juce::File::createTempFile ("halvern-wine-editor-home");
    ASSERT_TRUE (home.createDirectory());
    const auto linux = showApp ({ "env", "HOME=" + home.getFullPathName(), HALVERN_STANDALONE_APP }, 20000, 1500);
    home.deleteRecursively();

    // Wine starts slowly the first time in a prefix; the editor's first paint
    // follows its timer.
    const auto windows = showApp ({ "env", "WINEDEBUG=-all", "wine", windowsApp.getFullPathName() }, 90000, 4000);

    ASSERT_TRUE (linux.panel.isValid()) << "no Linux app window\n" << linux.output;
    ASSERT_TRUE (windows.panel.isValid()) << "no Windows app window under Wine\n" << windows.output;
    EXPECT_TRUE (linux.stillRunning) << linux.output;
    EXPECT_TRUE (windows.stillRunning) << windows.output;
    save (linux.panel, "editor-linux.png");
    save (windows.panel, "editor-wine.png");

    // The artwork's known colours at their places in both.
    {
        SCOPED_TRACE ("Linux");
        expectPanelLandmarks (linux.panel, {}, 1);
    }
    {
        SCOPED_TRACE ("Windows under Wine");
        expectPanelLandmarks (windows.panel, {}, 1);
    }

    // Pixel by pixel: differences only where text is drawn. Averaged over
    // 12 x 12 blocks, every block matches: the layout is the same.
    juce::Image difference (juce::Image::RGB, panelWidth, panelHeight, true);
    int differing = 0;
    for (int y = 0; y < panelHeight; ++y)
        for (int x = 0; x < panelWidth; ++x)
        {
            const auto d = channelDistance (linux.panel.getPixelAt (x, y), windows.panel.getPixelAt (x, y));
            difference.setPixelAt (x, y, juce::Colour::greyLevel ((float) d / 255.0f));
            differing += d > 48 ? 1 : 0;
        }
    save (difference, "editor-difference.png");

    const auto fraction = (double) differing / (double) (panelWidth * panelHeight);
    EXPECT_LT (fraction, 0.005) << differing << " pixels differ clearly";

    constexpr int block = 12;
    int worstBlock = 0;
    for (int by = 0; by + block <= panelHeight; by += block)
        for (int bx = 0; bx + block <= panelWidth; bx += block)
        {
            int sum[2][3] = {};
            for (int y = by; y < by + block; ++y)
                for (int x = bx; x < bx + block; ++x)
                {
                    const juce::Colour c[2] = { linux.panel.getPixelAt (x, y), windows.panel.getPixelAt (x, y) };
                    for (int i = 0; i < 2; ++i)
                    {
                        sum[i][0] += c[i].getRed();
                        sum[i][1] += c[i].getGreen();
                        sum[i][2] += c[i].getBlue();
                    }
                }
            for (int ch = 0; ch < 3; ++ch)
                worstBlock = std::max (worstBlock, std::abs (sum[0][ch] - sum[1][ch]) / (block * block));
        }
    EXPECT_LT (worstBlock, 16) << "a 12 x 12 block's mean colour differs by " << worstBlock;
    std::cout << "Windows editor against Linux: " << differing << " pixels differ clearly ("
              << juce::String (100.0 * fraction, 2) << " %), worst 12 x 12 block mean differs by " << worstBlock
              << "\n";
}

namespace
{
juce::File windowsPrefix()
{
    const auto* prefix = std::getenv ("WINEPREFIX");
    return prefix == nullptr ? juce::File() : juce::File (prefix);
}

// %APPDATA%\Halvern\Halvern.settings of the prefix's user.
juce::File appSettings (const juce::File& prefix)
{
    for (const auto& user : prefix.getChildFile ("drive_c/users").findChildFiles (juce::File::findDirectories, false))
        if (user.getFileName() != "Public")
            return user.getChildFile ("AppData/Roaming/Halvern/Halvern.settings");
    return {};
}

// A parameter's value in the plug-in state the app saved; empty when the file
// or the value is not there.
juce::String savedParameter (const juce::File& settings, const juce::String& id)
{
    const auto xml = juce::XmlDocument::parse (settings);
    if (xml == nullptr)
        return {};
    for (const auto* value : xml->getChildWithTagNameIterator ("VALUE"))
    {
        juce::MemoryBlock state;
        if (value->getStringAttribute ("name") != "filterState" ||
            ! state.fromBase64Encoding (value->getStringAttribute ("val")))
            continue;
        if (const auto tree = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
            if (const auto* param = tree->getChildByAttribute ("id", id))
                return param->getStringAttribute ("value");
    }
    return {};
}

// Pixels of a switch's lit dot (the panel's accent colour) in an area.
int litPixels (const juce::Image& panel, juce::Rectangle<int> area)
{
    const juce::Colour accent (0xd4, 0x00, 0x67);
    int lit = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            lit += channelDistance (panel.getPixelAt (x, y), accent) <= 24 ? 1 : 0;
    return lit;
}

// Pixels that differ clearly between two pictures of the panel, inside and
// outside an area (the meter strip at the bottom left out: it moves).
std::pair<int, int> changedPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int inside = 0, outside = 0;
    for (int y = 0; y < panelHeight - 64; ++y)
        for (int x = 0; x < panelWidth; ++x)
            if (channelDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)) > 48)
                ++(area.contains (x, y) ? inside : outside);
    return { inside, outside };
}

void endProcess (juce::ChildProcess& process, void* window)
{
    const auto windowProcess = window != nullptr ? ScreenCapture::windowProcessId (window) : 0;
    if (windowProcess > 0 && windowProcess != getpid())
        kill (windowProcess, SIGKILL);
    process.kill();
}
} // namespace

TEST (WineEditor, AClickOnTheWindowsAppsSwitchIsKeptInItsSavedSettings)
{
    const auto prefix = windowsPrefix();
    ASSERT_NE (prefix, juce::File()) << "run through scripts/test-windows.sh, which makes a Wine prefix";
    const auto windowsApp = prefix.getChildFile ("drive_c/Program Files/Tarn Audio/Halvern/Halvern.exe");
    ASSERT_TRUE (windowsApp.existsAsFile()) << windowsApp.getFullPathName();
    const auto settings = appSettings (prefix);
    ASSERT_NE (settings, juce::File()) << "no user in the prefix";
    settings.deleteFile(); // the defaults: Solo off

    const XvfbServer display;
    ASSERT_TRUE (display.running()) << "Xvfb could not be started";

    juce::ChildProcess app;
    ASSERT_TRUE (app.start ({ "env", "WINEDEBUG=-all", "wine", windowsApp.getFullPathName() },
                            juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    auto* window = ScreenCapture::findWindowNamed ("Halvern", 90000);
    juce::Image before, after;
    juce::String saved;
    bool clicked = false, closeSent = false;
    if (window != nullptr)
    {
        juce::Thread::sleep (4000);
        before = panelOf (ScreenCapture::grabWindow (window));
        clicked = clickPanel (window, soloSwitch);
        juce::Thread::sleep (1500);
        after = panelOf (ScreenCapture::grabWindow (window));

        // Closed as a user closes it, the app saves its settings and quits.
        closeSent = requestClose (window);
        for (int waited = 0; waited < 30000 && saved.isEmpty(); waited += 250)
        {
            juce::Thread::sleep (250);
            if (const auto solo = savedParameter (settings, "SOLO_ID"); solo.getDoubleValue() == 1.0)
                saved = solo;
        }
        if (saved.isEmpty())
            saved = savedParameter (settings, "SOLO_ID");
    }
    endProcess (app, window);
    const auto output = app.readAllProcessOutput();
    settings.deleteFile();

    ASSERT_NE (window, nullptr) << "no Windows app window under Wine\n" << output;
    ASSERT_TRUE (clicked && closeSent) << "no X display to send the click and the close to";
    EXPECT_EQ (saved.getDoubleValue(), 1.0)
        << "after a click on Solo and closing the app, its saved settings hold Solo = " << saved.quoted()
        << " (empty: no value saved, the app did not save on close)\n"
        << output;

    // What the shipped app's window showed meanwhile (Wine does not carry out
    // its repaints), for the record.
    if (before.isValid() && after.isValid())
    {
        save (before, "editor-wine-app-before-click.png");
        save (after, "editor-wine-app-after-click.png");
        const auto [inside, outside] = changedPixels (before, after, soloArea);
        std::cout << "Windows app under Wine after the click: " << inside << " pixels of the Solo switch and "
                  << outside << " elsewhere drawn anew, " << litPixels (after, soloArea) << " of its dot lit\n";
    }
}

TEST (WineEditor, WithItsRepaintsCarriedOutTheWindowsEditorShowsAClick)
{
    const auto* windowsBuild = std::getenv ("HALVERN_WINDOWS_BUILD");
    ASSERT_NE (windowsBuild, nullptr) << "run through scripts/test-windows.sh";
    const auto harness = juce::File (windowsBuild).getChildFile ("tests/windows/halvern_wine_editor_harness.exe");
    ASSERT_TRUE (harness.existsAsFile()) << harness.getFullPathName() << ": build the Windows tests";

    const XvfbServer display;
    ASSERT_TRUE (display.running()) << "Xvfb could not be started";

    juce::ChildProcess host;
    ASSERT_TRUE (host.start ({ "env", "WINEDEBUG=-all", "wine", harness.getFullPathName() },
                             juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    auto* window = ScreenCapture::findWindowNamed ("Halvern harness", 90000);
    juce::Image before, after;
    if (window != nullptr)
    {
        juce::Thread::sleep (4000);
        before = panelOf (ScreenCapture::grabWindow (window));
        clickPanel (window, soloSwitch);
        juce::Thread::sleep (1500);
        after = panelOf (ScreenCapture::grabWindow (window));
    }
    endProcess (host, window);
    const auto output = host.readAllProcessOutput();

    ASSERT_NE (window, nullptr) << "the harness showed no window under Wine\n" << output;
    ASSERT_TRUE (before.isValid() && after.isValid()) << "the harness's window could not be read back\n" << output;
    save (before, "editor-wine-harness-before-click.png");
    save (after, "editor-wine-harness-after-click.png");
    {
        SCOPED_TRACE ("harness before the click");
        expectPanelLandmarks (before, {}, 1);
    }

    // The click reached the parameter, and the window shows the switch
    // changed and nothing else.
    EXPECT_TRUE (output.contains ("Solo ")) << "the harness saw no change of Solo\n" << output;
    // An 8-pixel dot: about 50 pixels lit.
    const auto [inside, outside] = changedPixels (before, after, soloArea);
    EXPECT_EQ (litPixels (before, soloArea), 0) << "Solo's dot lit before the click";
    EXPECT_GE (litPixels (after, soloArea), 30)
        << "Solo's dot not drawn lit after the click (" << inside << " pixels of the switch drawn anew)\n"
        << output;
    EXPECT_LT (outside, 20) << outside << " pixels outside the Solo switch changed";
    std::cout << "Harness under Wine after the click: " << inside << " pixels of the Solo switch and " << outside
              << " elsewhere drawn anew\n";
}
