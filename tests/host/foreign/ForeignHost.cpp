// halvern-foreign-host: embeds the built plug-in's editor the way a host
// that is not built on JUCE does (Ardour, say): a plain X window made with
// Xlib, and the editor opened inside it through the format's own embedding
// interface with the host serving the event loop (VST3: the IPlugView
// attached to the window's ID, Linux::IRunLoop; LV2: the UI with ui:parent,
// instance access and the idle interface). It then gives the X focus to that
// window, as a window manager does, and drives the editor with input
// synthesised through XTest, like a user. With --host-keeps-focus MS it
// behaves like a toolkit that puts the keyboard focus back on its own window
// whenever it moves away, MS milliseconds later (0: at once):
//
//   halvern-foreign-host [--format vst3|lv2] --plugin BUNDLE --drag-out X,Y [--drag-back X,Y]
//
// drags the editor's resize corner out to X,Y and back (window pixels), and
// prints the window's size: "dragged WxH", "released WxH", and "reopened
// WxH" once the editor is closed and opened again. Or
//
//   halvern-foreign-host --format lv2 --plugin BUNDLE --impose W,H
//
// imposes W x H on the open editor as a host whose window grew around it
// does, and prints "imposed WxH" (the host's window), "panel-offset X,Y"
// (where the 1x panel's picture is found in the window, -1,-1 if it is not
// whole in it), "panel-difference D" (how far the window there is from the
// panel as first shown), "scale S" (the scale in the saved state) and
// "reopened WxH". Or
//
//   halvern-foreign-host [--format vst3|lv2] --plugin BUNDLE --at X,Y --type TEXT
//                        [--commit return|click] [--away X,Y] [--param TITLE]
//                        [--host-keeps-focus MS]
//
// double-clicks at X,Y (editor coordinates), types TEXT and commits with the
// Return key or with a click at the --away point. Prints one line per
// finding: "edit TITLE TEXT" for every value the plug-in sends the host,
// (VST3 only: an LV2 editor sets its parameters inside the plug-in),
// "value TITLE TEXT" for the parameter afterwards, "after-more-typing TITLE
// TEXT" once more keys went to the closed entry, and "difference D": how far
// (mean absolute difference per channel, 0 … 255) the window is from a
// freshly opened editor showing the same values. Or
//
//   halvern-foreign-host [--format vst3|lv2] --plugin BUNDLE --keys SCRIPT [--host-keeps-focus MS]
//
// clicks the editor's background, as a user starts working in it, then types
// the keys of SCRIPT one by one and prints what each changed and which key
// events reached the host's own window (KeyScript.h). Exits 0 when every step
// ran, 1 when a step failed, 2 on bad arguments.
//
// Uses only Xlib, XTest and the formats' interface headers.

#include "EmbeddedEditor.h"
#include "KeyScript.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace
{
struct Options
{
    std::string bundle;
    int x = -1, y = -1;
    std::string text;
    bool commitByClick = false;
    int awayX = 210, awayY = 30;
    std::string param = "Frequency";
    bool hostKeepsFocus = false;
    int focusDelay = 0;
    bool lv2 = false;
    int outX = -1, outY = -1;       // corner drag: out to here,
    int backX = -1, backY = -1;     // then back to here
    int imposeW = -1, imposeH = -1; // a size the host imposes
    std::string keys;               // a key script
};

bool parsePoint (const char* text, int& x, int& y)
{
    return std::sscanf (text, "%d,%d", &x, &y) == 2 && x >= 0 && y >= 0;
}

// An option that is one of two words: `chosen` tells whether it is the second.
bool parseChoice (const std::string& text, const char* first, const char* second, bool& chosen)
{
    if (text != first && text != second)
        return false;
    chosen = text == second;
    return true;
}

// The options that take a point "X,Y", and where each goes.
struct PointOption
{
    const char* name;
    int Options::*x;
    int Options::*y;
};

const PointOption pointOptions[] = {
    { "--at", &Options::x, &Options::y },
    { "--away", &Options::awayX, &Options::awayY },
    { "--drag-out", &Options::outX, &Options::outY },
    { "--drag-back", &Options::backX, &Options::backY },
    { "--impose", &Options::imposeW, &Options::imposeH },
};

bool parse (int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        const auto point = std::find_if (std::begin (pointOptions), std::end (pointOptions),
                                         [&] (const PointOption& p) { return a == p.name; });
        if (point != std::end (pointOptions) && hasValue)
        {
            if (! parsePoint (argv[++i], options.*(point->x), options.*(point->y)))
                return false;
        }
        else if (a == "--plugin" && hasValue)
            options.bundle = argv[++i];
        else if (a == "--type" && hasValue)
            options.text = argv[++i];
        else if (a == "--keys" && hasValue)
            options.keys = argv[++i];
        else if (a == "--format" && hasValue)
        {
            if (! parseChoice (argv[++i], "vst3", "lv2", options.lv2))
                return false;
        }
        else if (a == "--host-keeps-focus" && hasValue)
        {
            char* end = nullptr;
            options.focusDelay = (int) std::strtol (argv[++i], &end, 10);
            if (*end != 0 || options.focusDelay < 0 || options.focusDelay > 10000)
                return false;
            options.hostKeepsFocus = true;
        }
        else if (a == "--param" && hasValue)
            options.param = argv[++i];
        else if (a == "--commit" && hasValue)
        {
            if (! parseChoice (argv[++i], "return", "click", options.commitByClick))
                return false;
        }
        else
            return false;
    }
    const bool typing = options.x >= 0 && ! options.text.empty();
    const bool dragging = options.outX >= 0;
    const bool imposing = options.imposeW > 0 && options.imposeH > 0;
    const bool keying = ! options.keys.empty();
    return ! options.bundle.empty() && (int) typing + (int) dragging + (int) imposing + (int) keying == 1;
}

int fail (const char* what)
{
    std::fprintf (stderr, "halvern-foreign-host: %s\n", what);
    return 1;
}

std::string windowSize (Display* display, Window window)
{
    XWindowAttributes attributes;
    XGetWindowAttributes (display, window, &attributes);
    return std::to_string (attributes.width) + "x" + std::to_string (attributes.height);
}

// The window's pixels as 0xRRGGBB, row by row.
std::vector<unsigned long> grab (Display* display, Window window, int w, int h)
{
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage (display, window, 0, 0, (unsigned) w, (unsigned) h, AllPlanes, ZPixmap);
    if (image == nullptr)
        return pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels.push_back (XGetPixel (image, x, y) & 0xffffff);
    XDestroyImage (image);
    return pixels;
}

double meanDifference (const std::vector<unsigned long>& a, const std::vector<unsigned long>& b)
{
    if (a.size() != b.size() || a.empty())
        return 255.0;
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift : { 0, 8, 16 })
            sum += std::abs ((int) ((a[i] >> shift) & 0xff) - (int) ((b[i] >> shift) & 0xff));
    return sum / (3.0 * (double) a.size());
}

// The host's own side of the loop: the plug-in's events served, and, for a
// host that keeps the keyboard focus on its own window, the focus taken back
// whenever it moved elsewhere.
class Host
{
public:
    Host (Display* d, Window w)
        : display (d)
        , window (w)
    {
    }

    void pump (int milliseconds)
    {
        for (int slice = 0; slice < milliseconds; slice += 5)
        {
            if (keepsFocus)
            {
                Window focus = 0;
                int revert = 0;
                XGetInputFocus (display, &focus, &revert);
                if (focus == window)
                    awayFor = 0;
                else if ((awayFor += 5) > focusDelay)
                {
                    XSetInputFocus (display, window, RevertToParent, CurrentTime);
                    XSync (display, False);
                    ++focusTakenBack;
                    awayFor = 0;
                }
            }
            if (editor != nullptr)
                editor->pump (5);
        }
    }

    EmbeddedEditor* editor = nullptr;
    bool keepsFocus = false;
    int focusDelay = 0;
    int focusTakenBack = 0;

private:
    int awayFor = 0;
    Display* display;
    Window window;
};

class Input
{
public:
    Input (Display* d, Window w, Host& h)
        : display (d)
        , window (w)
        , host (h)
    {
    }

    void moveTo (int x, int y)
    {
        int rootX = 0, rootY = 0;
        Window child;
        XTranslateCoordinates (display, window, DefaultRootWindow (display), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent (display, DefaultScreen (display), rootX, rootY, CurrentTime);
        XFlush (display);
        host.pump (60);
    }

    void button (bool down)
    {
        XTestFakeButtonEvent (display, 1, down ? True : False, CurrentTime);
        XFlush (display);
        host.pump (60);
    }

    // Moves the pointer with the button held, a few pixels per event.
    void dragAlong (int fromX, int fromY, int toX, int toY)
    {
        const int steps = std::max (1, std::max (std::abs (toX - fromX), std::abs (toY - fromY)) / 3);
        for (int i = 1; i <= steps; ++i)
        {
            int rootX = 0, rootY = 0;
            Window child;
            XTranslateCoordinates (display, window, DefaultRootWindow (display), fromX + (toX - fromX) * i / steps,
                                   fromY + (toY - fromY) * i / steps, &rootX, &rootY, &child);
            XTestFakeMotionEvent (display, DefaultScreen (display), rootX, rootY, CurrentTime);
            XFlush (display);
            host.pump (20);
        }
        host.pump (200);
    }

    void click (int clicks)
    {
        for (int i = 0; i < clicks; ++i)
        {
            XTestFakeButtonEvent (display, 1, True, CurrentTime);
            XFlush (display);
            host.pump (30);
            XTestFakeButtonEvent (display, 1, False, CurrentTime);
            XFlush (display);
            host.pump (30);
        }
        host.pump (300);
    }

    void key (const char* name)
    {
        const auto code = XKeysymToKeycode (display, XStringToKeysym (name));
        XTestFakeKeyEvent (display, code, True, CurrentTime);
        XFlush (display);
        host.pump (30);
        XTestFakeKeyEvent (display, code, False, CurrentTime);
        XFlush (display);
        host.pump (30);
    }

    void type (const std::string& text)
    {
        for (const char c : text)
        {
            const char name[2] = { c, 0 };
            key (c == '.' ? "period" : c == '-' ? "minus" : name);
        }
    }

private:
    Display* display;
    Window window;
    Host& host;
};

} // namespace

int main (int argc, char** argv)
{
    Options options;
    if (! parse (argc, argv, options))
    {
        std::fprintf (stderr,
                      "usage: halvern-foreign-host [--format vst3|lv2] --plugin BUNDLE "
                      "(--impose W,H | --drag-out X,Y [--drag-back X,Y] | --at X,Y --type TEXT "
                      "[--commit return|click] [--away X,Y] [--param TITLE] [--host-keeps-focus MS] | --keys SCRIPT "
                      "[--host-keeps-focus MS])\n");
        return 2;
    }

    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return fail ("no X display");
    int event = 0, error = 0, major = 0, minor = 0;
    if (! XTestQueryExtension (display, &event, &error, &major, &minor))
        return fail ("the X server lacks XTest");

    // Atoms every desktop with a window manager has; the plug-in looks them
    // up without creating them.
    for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                              "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
        XInternAtom (display, name, False);

    // The host's window: plain Xlib, no toolkit.
    const Window window = XCreateSimpleWindow (display, DefaultRootWindow (display), 60, 60, 420, 436, 0, 0, 0);
    // The host's own keys: those the plug-in hands on arrive here.
    XSelectInput (display, window, StructureNotifyMask | KeyPressMask | KeyReleaseMask);
    XStoreName (display, window, "foreign host");
    XMapWindow (display, window);
    for (XEvent e;;)
    {
        XNextEvent (display, &e);
        if (e.type == MapNotify)
            break;
    }

    std::string problem;
    auto editor = options.lv2 ? createLv2Editor (display, options.bundle, problem)
                              : createVst3Editor (display, options.bundle, problem);
    if (editor == nullptr)
        return fail (problem.c_str());

    Host host (display, window);
    host.editor = editor.get();
    int width = 0, height = 0;
    problem = editor->open (window, width, height);
    if (! problem.empty())
        return fail (problem.c_str());
    std::printf ("opened %dx%d\n", width, height);

    // Closes the editor and opens it again in the same window, as a host does
    // when its user closes and reopens the plug-in's window.
    const auto reopen = [&]
    {
        editor->close();
        host.pump (100);
        return editor->open (window, width, height).empty();
    };

    // The end of a size check: the editor reopened in the same window, the
    // size it comes back at, and the editor and display closed.
    const auto reopenReportAndClose = [&]
    {
        if (! reopen())
            return fail ("the editor cannot be opened again");
        host.pump (300);
        std::printf ("reopened %s\n", windowSize (display, window).c_str());
        std::fflush (stdout);
        editor->close();
        host.editor = nullptr;
        editor.reset();
        XCloseDisplay (display);
        return 0;
    };

    // On screen: the window no longer shows only its black background.
    for (int wait = 0; wait < 100; ++wait)
    {
        host.pump (100);
        const auto pixels = grab (display, window, width, height);
        if (std::any_of (pixels.begin(), pixels.end(), [] (unsigned long p) { return p != 0; }))
            break;
    }

    if (options.imposeW > 0)
    {
        // The panel as first shown, then the window with the host's size.
        const auto panel = grab (display, window, width, height);
        if (! editor->impose (options.imposeW, options.imposeH))
            return fail ("the editor has no interface for a size the host imposes");
        host.pump (300);
        std::printf ("imposed %s\n", windowSize (display, window).c_str());
        const auto shown = grab (display, window, options.imposeW, options.imposeH);

        // Where the first picture sits whole in the new one, searched along
        // both axes from the top-left corner.
        int bestX = -1, bestY = -1;
        double best = 255.0;
        for (int y = 0; y + height <= options.imposeH; ++y)
            for (int x = 0; x + width <= options.imposeW; ++x)
            {
                std::vector<unsigned long> part;
                part.reserve (panel.size());
                for (int row = 0; row < height; ++row)
                    part.insert (part.end(), shown.begin() + (y + row) * options.imposeW + x,
                                 shown.begin() + (y + row) * options.imposeW + x + width);
                const auto difference = meanDifference (panel, part);
                if (difference < best)
                {
                    best = difference;
                    bestX = x;
                    bestY = y;
                }
            }
        std::printf ("panel-offset %d,%d\npanel-difference %.3f\n", bestX, bestY, best);
        std::printf ("scale %s\n", editor->savedScale().c_str());

        return reopenReportAndClose();
    }

    if (options.outX >= 0)
    {
        // The editor's resize corner dragged out, and maybe back in, as a user
        // does; the host follows the editor's requests to resize its window.
        Input input (display, window, host);
        const int cornerX = width - 4, cornerY = height - 4;
        input.moveTo (cornerX, cornerY);
        input.button (true);
        input.dragAlong (cornerX, cornerY, options.outX, options.outY);
        std::printf ("dragged %s\n", windowSize (display, window).c_str());
        if (options.backX >= 0)
            input.dragAlong (options.outX, options.outY, options.backX, options.backY);
        input.button (false);
        host.pump (300);
        std::printf ("released %s\n", windowSize (display, window).c_str());

        return reopenReportAndClose();
    }

    // The window manager's part: the host's window gets the focus.
    XSetInputFocus (display, window, RevertToParent, CurrentTime);
    host.keepsFocus = options.hostKeepsFocus;
    host.focusDelay = options.focusDelay;
    host.pump (600);

    Input input (display, window, host);
    if (! options.keys.empty())
    {
        input.moveTo (options.awayX, options.awayY);
        input.click (1);
        const bool ran = runKeyScript (
            display, *editor, options.keys, [&] (int ms) { host.pump (ms); },
            [&]
            {
                if (! reopen())
                    return false;
                host.pump (600);
                input.moveTo (options.awayX, options.awayY);
                input.click (1);
                return true;
            },
            [&] (int x, int y)
            {
                input.moveTo (x, y);
                input.click (1);
            });
        editor->close();
        host.editor = nullptr;
        editor.reset();
        XDestroyWindow (display, window);
        XCloseDisplay (display);
        return ran ? 0 : 1;
    }
    input.moveTo (options.x, options.y);
    input.click (2);
    input.type (options.text);
    if (options.commitByClick)
    {
        input.moveTo (options.awayX, options.awayY);
        input.click (1);
    }
    else
        input.key ("Return");
    host.pump (300);

    for (const auto& line : editor->edits())
        std::printf ("edit %s\n", line.c_str());
    std::printf ("value %s %s\n", options.param.c_str(), editor->valueText (options.param).c_str());

    const auto committed = grab (display, window, width, height);

    // Keys for a closed entry go nowhere.
    input.moveTo (options.x, options.y);
    input.type ("9");
    input.key ("Return");
    host.pump (200);
    std::printf ("after-more-typing %s %s\n", options.param.c_str(), editor->valueText (options.param).c_str());

    if (! reopen())
        return fail ("the editor cannot be opened again");
    host.pump (600);
    std::printf ("difference %.3f\n", meanDifference (committed, grab (display, window, width, height)));
    if (options.hostKeepsFocus)
        std::printf ("focus taken back %d times\n", host.focusTakenBack);
    std::fflush (stdout);

    editor->close();
    host.editor = nullptr;
    editor.reset();
    XDestroyWindow (display, window);
    XCloseDisplay (display);
    return 0;
}
