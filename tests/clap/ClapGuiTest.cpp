// The CLAP build's editor embedded in a host's X11 window, its JUCE message
// loop run by the host's main loop through posix-fd-support and
// timer-support alone, on a private X server.

#include "ClapTestHost.h"
#include "common/XvfbServer.h"

#include <gtest/gtest.h>
// After GoogleTest, whose internal None the X headers' macro would replace.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Points of the main panel whose colour is known (the same as the VST3 and
// LV2 editors' tests read): the artwork's ground, the knobs' dark discs, the
// input slider's thumb and the meter's black strip, in the panel's units.
struct Landmark
{
    int x, y;
    unsigned char r, g, b;
    const char* what;
};
const Landmark landmarks[] = {
    { 100, 100, 232, 233, 235, "artwork ground" },
    { 210, 109, 0x3b, 0x03, 0x2d, "mix knob disc" },
    { 122, 172, 0x3b, 0x03, 0x2d, "frequency knob disc" },
    { 38, 180, 51, 119, 199, "input slider thumb" },
    { 5, 400, 0, 0, 0, "meter background" },
};

// The landmarks that the window does not show at this scale, or "".
std::string missingLandmarks (Display* display, Window window, double scale)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes (display, window, &attributes);
    XImage* image = XGetImage (display, window, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height,
                               AllPlanes, ZPixmap);
    if (image == nullptr)
        return "no picture of the window";
    std::string missing;
    for (const auto& l : landmarks)
    {
        const auto pixel = XGetPixel (image, (int) (l.x * scale), (int) (l.y * scale));
        const int r = (int) ((pixel >> 16) & 0xff), g = (int) ((pixel >> 8) & 0xff), b = (int) (pixel & 0xff);
        if (std::abs (r - l.r) > 3 || std::abs (g - l.g) > 3 || std::abs (b - l.b) > 3)
            missing += std::string (l.what) + " is (" + std::to_string (r) + ", " + std::to_string (g) + ", " +
                       std::to_string (b) + "); ";
    }
    XDestroyImage (image);
    return missing;
}

class ClapGui : public ::testing::Test
{
protected:
    // The editor created, embedded in the host's window, shown and drawn whole.
    void showInParent (ClapTestHost& host)
    {
        ASSERT_TRUE (host.gui->create (host.plugin, CLAP_WINDOW_API_X11, false));
        clap_window_t window{};
        window.api = CLAP_WINDOW_API_X11;
        window.x11 = parent;
        ASSERT_TRUE (host.gui->set_parent (host.plugin, &window));
        ASSERT_TRUE (host.gui->show (host.plugin));
        ASSERT_EQ (runUntilDrawn (host, 1.0), "");
    }

    void SetUp() override
    {
        ASSERT_TRUE (xvfb.running()) << "Xvfb could not start: apt-get install xvfb";
        setenv ("DISPLAY", xvfb.name().c_str(), 1);
        home = std::filesystem::temp_directory_path() / ("halvern-clap-gui-" + std::to_string (getpid()));
        std::filesystem::create_directories (home);
        setenv ("HOME", home.c_str(), 1);
        display = XOpenDisplay (xvfb.name().c_str());
        ASSERT_NE (display, nullptr);
        // A desktop's window manager has interned these; JUCE looks them up
        // only if they exist, and on a bare X server it would set a property
        // named by atom 0, an error a host's X error handler would report.
        for (const char* name :
             { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
               "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
            XInternAtom (display, name, False);
        parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1400, 1400, 0, 0, 0);
        XMapWindow (display, parent);
        XSync (display, False);
    }

    void TearDown() override
    {
        if (display != nullptr)
            XCloseDisplay (display);
        std::filesystem::remove_all (home);
    }

    // The host's loop until the editor shows the panel at `scale` (at most
    // five seconds); the landmarks missing at the end.
    std::string runUntilDrawn (ClapTestHost& host, double scale)
    {
        std::string missing;
        for (int i = 0; i < 50; ++i)
        {
            host.runMainLoop (100);
            XSync (display, False);
            missing = missingLandmarks (display, parent, scale);
            if (missing.empty())
                break;
        }
        return missing;
    }

    // The Link button's pixels, which show whether it is on.
    std::vector<unsigned long> linkButtonPixels() const
    {
        std::vector<unsigned long> pixels;
        XImage* image = XGetImage (display, parent, 0, 329, 140, 43, AllPlanes, ZPixmap);
        if (image == nullptr)
            return pixels;
        for (int y = 0; y < 43; ++y)
            for (int x = 0; x < 140; ++x)
                pixels.push_back (XGetPixel (image, x, y));
        XDestroyImage (image);
        return pixels;
    }

    XvfbServer xvfb;
    std::filesystem::path home;
    Display* display = nullptr;
    Window parent = 0;
};
} // namespace

TEST_F (ClapGui, EditorDrawsWholeInTheHostsWindowAndTakesTheHostsSizes)
{
    ClapTestHost host (HALVERN_CLAP_FILE);
    ASSERT_EQ (host.problem(), "");
    ASSERT_NE (host.gui, nullptr);
    EXPECT_TRUE (host.gui->is_api_supported (host.plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (host.gui->is_api_supported (host.plugin, CLAP_WINDOW_API_WAYLAND, false));
    EXPECT_FALSE (host.gui->create (host.plugin, CLAP_WINDOW_API_X11, true)) << "no floating window";
    ASSERT_TRUE (host.gui->create (host.plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (host.fds.empty()) << "JUCE's descriptors were not handed to the host";
    EXPECT_FALSE (host.timers.empty()) << "no timer registered";

    uint32_t width = 0, height = 0;
    ASSERT_TRUE (host.gui->get_size (host.plugin, &width, &height));
    EXPECT_EQ (width, 420u);
    EXPECT_EQ (height, 436u);
    EXPECT_TRUE (host.gui->can_resize (host.plugin));
    clap_gui_resize_hints_t hints{};
    ASSERT_TRUE (host.gui->get_resize_hints (host.plugin, &hints));
    EXPECT_TRUE (hints.preserve_aspect_ratio);
    EXPECT_EQ (hints.aspect_ratio_width * 436, hints.aspect_ratio_height * 420);

    clap_window_t window{};
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = parent;
    ASSERT_TRUE (host.gui->set_parent (host.plugin, &window));
    ASSERT_TRUE (host.gui->show (host.plugin));
    EXPECT_EQ (runUntilDrawn (host, 1.0), "") << "the panel at 1x in the host's window";

    // A size off the aspect gives the largest panel that fits, whole.
    uint32_t w = 1000, h = 1200;
    ASSERT_TRUE (host.gui->adjust_size (host.plugin, &w, &h));
    EXPECT_LE (w, 1000u);
    EXPECT_LE (h, 1200u);
    EXPECT_EQ (w, 1000u) << "the width limits here";
    EXPECT_NEAR ((double) h / w, 436.0 / 420.0, 0.005);
    w = 840, h = 872;
    ASSERT_TRUE (host.gui->adjust_size (host.plugin, &w, &h));
    EXPECT_EQ (w, 840u);
    EXPECT_EQ (h, 872u);
    const auto requestsBefore = host.resizeRequests.size();
    ASSERT_TRUE (host.gui->set_size (host.plugin, 840, 872));
    ASSERT_TRUE (host.gui->get_size (host.plugin, &width, &height));
    EXPECT_EQ (width, 840u);
    EXPECT_EQ (height, 872u);
    EXPECT_EQ (host.resizeRequests.size(), requestsBefore) << "a size the host set is not asked back of it";
    EXPECT_EQ (runUntilDrawn (host, 2.0), "") << "the panel at 2x in the host's window";

    // The scale is part of the state, as in the other formats.
    const auto state = host.saveState();
    EXPECT_NE (std::string (state.begin(), state.end()).find ("scale_fac_id=\"2"), std::string::npos);

    host.gui->hide (host.plugin);
    host.gui->destroy (host.plugin);
    EXPECT_TRUE (host.fds.empty()) << "descriptors left registered after destroy";
    EXPECT_TRUE (host.timers.empty()) << "timers left registered after destroy";

    // Opened again, at the saved scale.
    ASSERT_TRUE (host.gui->create (host.plugin, CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE (host.gui->get_size (host.plugin, &width, &height));
    EXPECT_EQ (width, 840u);
    host.gui->destroy (host.plugin);
}

TEST_F (ClapGui, EditorFollowsTheHostsAutomation)
{
    ClapTestHost host (HALVERN_CLAP_FILE);
    ASSERT_EQ (host.problem(), "");
    ASSERT_NO_FATAL_FAILURE (showInParent (host));
    const auto before = linkButtonPixels();

    // Link switched on by the host's automation, on the audio thread.
    ASSERT_TRUE (host.activate (48000.0, 256));
    std::vector<float> l (256), r (256);
    host.process ({ l.data(), r.data() }, 256, { { 100, 10, 1 } });
    EXPECT_GE (host.callbackRequests.load(), 1) << "the plug-in must ask for the main thread to update its editor";
    host.runMainLoop (400);
    XSync (display, False);
    EXPECT_NE (linkButtonPixels(), before) << "the Link button looks the same after the host switched Link on";
    host.deactivate();
    host.gui->destroy (host.plugin);
}

TEST_F (ClapGui, EditorChangesReachTheHostWithGestures)
{
    ClapTestHost host (HALVERN_CLAP_FILE);
    ASSERT_EQ (host.problem(), "");
    ASSERT_NO_FATAL_FAILURE (showInParent (host));
    EXPECT_EQ (host.value (10), 0.0);

    // A click on the Link button, as a user makes it.
    XTestFakeMotionEvent (display, -1, 60, 350, CurrentTime);
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    XFlush (display);
    host.runMainLoop (100);
    XTestFakeButtonEvent (display, 1, False, CurrentTime);
    XFlush (display);
    host.runMainLoop (300);

    EXPECT_GE (host.flushRequests.load(), 1) << "an inactive plug-in must ask the host to flush its changes";
    EXPECT_EQ (host.value (10), 1.0) << "get_value gives the editor's change";
    host.flush ({});
    const std::vector<std::pair<uint16_t, clap_id>> expected = {
        { (uint16_t) CLAP_EVENT_PARAM_GESTURE_BEGIN, 10 },
        { (uint16_t) CLAP_EVENT_PARAM_VALUE, 10 },
        { (uint16_t) CLAP_EVENT_PARAM_GESTURE_END, 10 },
    };
    EXPECT_EQ (host.sentEvents, expected) << "the editor's change, inside its gesture, as output events";

    // The same while processing: the events come out of process().
    ASSERT_TRUE (host.activate (48000.0, 256));
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    XFlush (display);
    host.runMainLoop (100);
    XTestFakeButtonEvent (display, 1, False, CurrentTime);
    XFlush (display);
    host.runMainLoop (300);
    std::vector<float> l (256), r (256);
    host.process ({ l.data(), r.data() }, 256);
    EXPECT_EQ (host.sentEvents, expected);
    EXPECT_EQ (host.value (10), 0.0);
    host.deactivate();
    host.gui->destroy (host.plugin);
}

TEST_F (ClapGui, KeysTheEditorDoesNotUseReachTheHostsWindow)
{
    XSelectInput (display, parent, KeyPressMask | KeyReleaseMask);
    ClapTestHost host (HALVERN_CLAP_FILE);
    ASSERT_EQ (host.problem(), "");
    ASSERT_NO_FATAL_FAILURE (showInParent (host));

    // The focus in the editor (a click on the artwork's ground), then a
    // letter no control uses, as a host's shortcut.
    XTestFakeMotionEvent (display, -1, 100, 100, CurrentTime);
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    XTestFakeButtonEvent (display, 1, False, CurrentTime);
    XFlush (display);
    host.runMainLoop (200);
    const KeyCode q = XKeysymToKeycode (display, XK_q);
    XTestFakeKeyEvent (display, q, True, CurrentTime);
    XFlush (display);
    host.runMainLoop (100);
    XTestFakeKeyEvent (display, q, False, CurrentTime);
    XFlush (display);
    host.runMainLoop (300);

    bool pressed = false;
    XEvent event;
    while (XCheckTypedWindowEvent (display, parent, KeyPress, &event))
        pressed = pressed || event.xkey.keycode == q;
    EXPECT_TRUE (pressed) << "the editor kept a key it does not use instead of handing it to the host's window";
    host.gui->destroy (host.plugin);
}
